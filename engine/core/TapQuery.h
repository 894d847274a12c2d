#pragma once
// Which button a tap would land on: for a host that shows a hand over buttons and a pointer
// elsewhere. A node is a button by its tap role (Node::setTapRole; menu items are buttons
// while enabled). The nodes are searched front to back, in drawing order; the first visible,
// not see-through node with a role whose bounding box holds the point decides:
// - a button counts when it hears touches: its nearest touch claimer (a menu) claims them, or,
//   without a claimer, a layer around it has touch enabled;
// - a cover hides everything behind it.
#include "core/Types.h"

namespace gust {

class Node;

// The button under `point` (in the space of `root`'s parent, design points for a scene), or
// nullptr when no button, or a cover, is there.
Node* buttonAt(Node* root, const Vec2& point);

}  // namespace gust

#pragma once
// A small park corner for the demo application: a walking figure with a kite riding on its
// hand, a waving flag, and three particle systems (a fountain, drifting snow, a spent burst).
namespace gust {
class Node;
}

namespace host {

gust::Node* createFxDemo();

}  // namespace host

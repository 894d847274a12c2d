#pragma once
#include <vector>

#include "core/Types.h"

namespace gust {

// One finger. Locations are design points, y up.
struct Touch {
    int id = 0;
    Vec2 location;
    Vec2 previousLocation;
    Vec2 startLocation;
    Vec2 getLocation() const { return location; }
    Vec2 getPreviousLocation() const { return previousLocation; }
    Vec2 getStartLocation() const { return startLocation; }
    int getID() const { return id; }
};

using TouchSet = std::vector<Touch*>;

}  // namespace gust

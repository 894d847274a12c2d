#include "Effects.h"

namespace assetgen {
bool writeEffects(const std::string&) { return true; }
}

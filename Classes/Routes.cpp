#include "Routes.h"

#include <array>

#include "HelloWorld.h"
#include "Level_Screen.h"
#include "Phase1_CreateTheKite.h"
#include "Phase1_CutTheKite.h"
#include "Phase3_Knot.h"
#include "Phase5_FlyTheKite.h"
#include "Phase5_UseFly.h"
#include "SplashScreen.h"
#include "phase2_decoration.h"

using gust::Scene;

namespace {

constexpr size_t kRoutes = static_cast<size_t>(Route::Flying) + 1;

Scene* build(Route to) {
    switch (to) {
        case Route::Splash:
            return SplashScreen::scene();
        case Route::MainMenu:
            return HelloWorld::scene();
        case Route::LevelMap:
            return Level_Screen::scene();
        case Route::Cutting:
            return Phase1_CutTheKite::scene();
        case Route::Sticks:
            return Phase1_CreateTheKite::scene();
        case Route::Decoration:
            return phase2_decoration::scene();
        case Route::Knot:
            return Phase3_Knot::scene();
        case Route::Walk:
            return Phase5_FlyTheKite::scene();
        case Route::Flying:
            return Phase5_UseFly::scene();
    }
    // Reached only by a value outside the enum, as each route returns above.
    return nullptr;
}

// In the order of the levels on the map.
const Routes::LevelRoute kLevels[] = {
    {Route::Knot, &Phase3_Knot::kStartup},
    {Route::Cutting, &Phase1_CutTheKite::kStartup},
    {Route::Decoration, &phase2_decoration::kStartup},
    {Route::Flying, &Phase5_UseFly::kStartup},
    {Route::Walk, &Phase5_FlyTheKite::kStartup},
};

}  // namespace

namespace Routes {

std::function<Scene*()>& standIn(Route to) {
    static std::array<std::function<Scene*()>, kRoutes> standIns;
    return standIns[static_cast<size_t>(to)];
}

Scene* scene(Route to) {
    const auto& instead = standIn(to);
    return instead ? instead() : build(to);
}

void prefetch(Route to) {
    if (to == Route::Walk) Phase5_FlyTheKite::prefetch();
}

const LevelRoute* level(int number) {
    // Signs count from 1: 4 reads kLevels[3], Flying, while 0 and 6 give null.
    if (number < 1 || number > static_cast<int>(std::size(kLevels))) return nullptr;
    return &kLevels[number - 1];
}

}  // namespace Routes

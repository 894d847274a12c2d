#pragma once
// Where every screen leads, in one place. This is the only file that includes the screens it
// opens: a screen names its next one (`gate().leave(Routes::scene(Route::Knot), fade)`) and
// never includes another screen's header, so no screen depends on the one after it, nor on
// the menus above it. Overlays a screen opens over itself (the language chooser, the settings
// panel, the maze over the park) are its own business and not routes.
//
// The game's flow:
//
//   Splash --1.5 s--> MainMenu --play--> LevelMap --back--> MainMenu
//                        ^
//                        +-- a language chosen (the chooser over the menu or the map)
//
//   LevelMap, sign 1: Knot        (paper and shape 1)
//             sign 2: Cutting
//             sign 3: Decoration  (paper and shape 1)
//             sign 4: Flying      (paper and shape 1)
//             sign 5: Walk
//   A step opened from the map shows the stock kite (KiteSnapshot::kitePicture).
//
//   Cutting --next--> Sticks --next--> Decoration --next--> Knot --next--> Walk
//   Walk --maze solved, next--> Flying --retry--> Flying
//                                      --menu---> LevelMap
//
//   Every step's back key and the settings panel's map button lead to the LevelMap.
#include <functional>

struct ScreenStartup;
namespace gust {
class Scene;
}

enum class Route {
    Splash,      // SplashScreen
    MainMenu,    // HelloWorld
    LevelMap,    // Level_Screen
    Cutting,     // Phase1_CutTheKite
    Sticks,      // Phase1_CreateTheKite
    Decoration,  // phase2_decoration
    Knot,        // Phase3_Knot
    Walk,        // Phase5_FlyTheKite
    Flying,      // Phase5_UseFly
};

namespace Routes {

// The scene of `to`: its stand-in when one is set, else a new scene of the screen. Null when
// the screen could not be built (the caller stays where it is).
gust::Scene* scene(Route to);

// Starts work the screen of `to` can do before it is built (files parsed on the decode pool),
// for a screen that knows a while ahead where it goes. Nothing for a screen that has none.
void prefetch(Route to);

// Tests set a stand-in for a route to watch the change without building the real screen;
// null (the default) builds the real one.
std::function<gust::Scene*()>& standIn(Route to);

// What a sign of the level map opens: the route and that screen's own start-up values (its
// name for the log and its level-map entry). Null for a level other than 1 to 5.
struct LevelRoute {
    Route route;
    const ScreenStartup* startup;
};
const LevelRoute* level(int number);

}  // namespace Routes

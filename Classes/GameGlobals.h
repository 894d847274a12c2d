#pragma once
// The game's process-wide state: what one screen decides and another needs. Plain globals,
// read and written directly by the screens; pointer globals do not own what they point to
// (each object belongs to the scene graph of the screen that made it). Also the keys of the
// few stored settings that survive a restart.
#include "core/Types.h"

class LanguageSelection;
class SettingPanel;
class CCMask_For_Nail;
class ParticleSetup;
class HintAnimation;
class Phase5_Puzzle;

extern int Running_Level;
extern int WhichPaper;
extern int WhichShape;
extern int isFromLevel;
extern int ShowHelp;
extern int ph5_bg;
extern int music;
extern unsigned char sound_flag;
extern int LanguageID;
extern bool isMultiLanguagePopupOpen;
extern bool isMainScreen;
extern LanguageSelection* language;
extern LanguageSelection* language_lvl;
extern bool IsScaleWithAnimation;
extern float ScalePixels;
extern gust::Size My_ScreenSize;
extern bool isIphone5;
extern bool isIphone6;
extern bool isIphone;
extern int I5_Width;
extern int I5_Height;
extern SettingPanel* setting_ph1;
extern SettingPanel* setting_ph1_create;
extern SettingPanel* setting_deco;
extern SettingPanel* setting_knot;
extern SettingPanel* setting_ph_fly;
extern CCMask_For_Nail* mask_sprite2;
extern ParticleSetup* Ph3_PartObj;
extern HintAnimation* hintObjForDot[15];
extern Phase5_Puzzle* puzzle;

// Stored settings (the engine's key-value store). A key never written reads as its type's
// default; every write is followed by a flush.
namespace StoredKey {
inline constexpr const char* IsLocalAppLanguage = "IsLocalAppLanguage";        // bool
inline constexpr const char* MyMultiLanguageID = "MyMultiLanguageID";          // int
inline constexpr const char* Photo_main = "Photo_main";                        // int
inline constexpr const char* isAdColonyAdAvailable = "isAdColonyAdAvailable";  // bool
}  // namespace StoredKey

// Puts every global back to its value at process start. A real process starts only once;
// test fixtures call this to play a fresh launch.
void resetGameGlobals();

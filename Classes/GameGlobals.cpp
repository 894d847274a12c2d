/*
 * Defines the variables the screens share and can set them back to their starting values. Each
 * starting value is written twice, in the definition and in resetGameGlobals(), so a new or
 * changed global has to be updated in both places.
 */
#include "GameGlobals.h"

#include <algorithm>
#include <iterator>

int Running_Level = 1;
int WhichPaper = 1;
int WhichShape = 1;
int isFromLevel = 0;
int ShowHelp = 0;
int ph5_bg = 1;
int music = 1;
unsigned char sound_flag = 1;
int LanguageID = 10;
bool isMultiLanguagePopupOpen = false;
bool isMainScreen = false;
LanguageSelection* language = nullptr;
LanguageSelection* language_lvl = nullptr;
bool IsScaleWithAnimation = false;
float ScalePixels = 100.0f;
gust::Size My_ScreenSize{0, 0};
bool isIphone5 = false;
bool isIphone6 = false;
bool isIphone = false;
int I5_Width = 0;
int I5_Height = 0;
SettingPanel* setting_ph1 = nullptr;
SettingPanel* setting_ph1_create = nullptr;
SettingPanel* setting_deco = nullptr;
SettingPanel* setting_knot = nullptr;
SettingPanel* setting_ph_fly = nullptr;
CCMask_For_Nail* mask_sprite2 = nullptr;
ParticleSetup* Ph3_PartObj = nullptr;
// The length is repeated in the header's declaration, and the two must match.
HintAnimation* hintObjForDot[15] = {};
Phase5_Puzzle* puzzle = nullptr;

// Pointers are only cleared: the objects they pointed to are not deleted, and the stored settings
// are not touched.
void resetGameGlobals() {
    Running_Level = 1;
    WhichPaper = 1;
    WhichShape = 1;
    isFromLevel = 0;
    ShowHelp = 0;
    ph5_bg = 1;
    music = 1;
    sound_flag = 1;
    LanguageID = 10;
    isMultiLanguagePopupOpen = false;
    isMainScreen = false;
    language = nullptr;
    language_lvl = nullptr;
    IsScaleWithAnimation = false;
    ScalePixels = 100.0f;
    My_ScreenSize = {0, 0};
    isIphone5 = isIphone6 = isIphone = false;
    I5_Width = I5_Height = 0;
    setting_ph1 = setting_ph1_create = setting_deco = setting_knot = setting_ph_fly = nullptr;
    mask_sprite2 = nullptr;
    Ph3_PartObj = nullptr;
    // The bounds come from the array itself, so this still clears every entry if its length
    // changes.
    std::fill(std::begin(hintObjForDot), std::end(hintObjForDot), nullptr);
    puzzle = nullptr;
}

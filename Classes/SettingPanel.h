#pragma once
// Placeholder of the in-phase settings panel until the menus' own lands.
#include "core/Layer.h"

class SettingPanel : public gust::Layer {
public:
    static SettingPanel* create() { return gust::createAutoreleased<SettingPanel>(); }
    void DisabledPanel() { subButtonsEnabled = false; }
    void EnabledPanel() { subButtonsEnabled = true; }
    bool subButtonsEnabled = false;
};

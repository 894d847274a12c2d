#pragma once
// How a screen or popup is shown on its own: an empty scene with one fresh instance of the
// layer class as its only child. A layer whose initialisation fails leaves the scene empty.
#include "core/Layer.h"

template <class L>
gust::Scene* sceneWithOne() {
    gust::Scene* scene = gust::Scene::create();
    if (L* layer = L::create()) scene->addChild(layer);
    return scene;
}

#pragma once
// Everything a screen needs to animate its nodes.
#include "actions/Action.h"
#include "actions/ActionManager.h"
#include "actions/Animate.h"
#include "actions/CompositeActions.h"
#include "actions/EaseActions.h"
#include "actions/InstantActions.h"
#include "actions/IntervalActions.h"

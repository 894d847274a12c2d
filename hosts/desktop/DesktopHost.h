#pragma once
#include "DesktopOptions.h"

namespace desktop {

// Opens the window and plays until it is closed; returns the process exit code (2 when there
// is no display).
int runDesktop(const DesktopOptions& options);

}  // namespace desktop

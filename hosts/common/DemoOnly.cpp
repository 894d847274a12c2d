// Hosts built without the game run the engine's demonstration.
#include "HostApp.h"

namespace host {

std::unique_ptr<HostApp> createHostApp(const AppSettings&) {
    return createDemoApp();
}

}  // namespace host

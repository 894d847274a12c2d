// breezle-headless: runs the game at a fixed 1/60 s step as fast as it can, fed by a script.
#include "HeadlessHost.h"

int main(int argc, char** argv) {
    headless::HostOptions options;
    int code = 0;
    if (!headless::parseOptions(argc, argv, options, code)) return code;
    return headless::runHeadless(options);
}

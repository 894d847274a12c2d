#pragma once
// What the library's entry points do with the application object, shared by every host (the
// JNI entries, the headless host, the test fixture).
class AppDelegate;

namespace AppEntry {

// The Java part's renderer created its drawing surface (width x height pixels). The first time
// in the process this creates the one application object and launches it; every later time
// the graphics context was made again, and the running scene, the globals and the sounds are
// left as they are. Returns true for the first time.
bool rendererInit(int width, int height);

// The application object, or null before the first renderer start.
AppDelegate* application();

// Ends the application object (hosts shutting down, test fixtures playing a new process).
void destroyApplication();

}  // namespace AppEntry

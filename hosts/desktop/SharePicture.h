#pragma once
// Sharing on the desktop: the picture the game saved in its writable folder is copied into the
// user's pictures folder, under Breezle/, with a name of its own that never replaces an older
// picture.
#include <ctime>
#include <string>

namespace desktop {

struct ShareResult {
    bool ok = false;
    std::string path;   // where the copy went
    std::string error;  // why it did not
};

// A plain file name: no folder part, not "." or "..".
bool isPlainFileName(const std::string& name);
// The name of the picture `fullPath` when it lies directly in `writableDir` (the gallery is
// handed pictures by their full paths); "" for any other path.
std::string nameInWritableFolder(const std::string& fullPath, const std::string& writableDir);

// `name` is a plain file name inside `writableDir` ("Image_Save.png"); names with a folder
// part are refused. The copy is called Breezle-YYYYMMDD-HHMMSS.EXT (with -2, -3, ... when
// that exists) after the local time `now`.
ShareResult copySharedPicture(const std::string& name, const std::string& writableDir,
                              const std::string& picturesDir, std::time_t now);

// The gallery hand-over: the same copy for a picture given by its full path, which must lie
// directly in `writableDir` (any other path is refused).
ShareResult copyGalleryPicture(const std::string& fullPath, const std::string& writableDir,
                               const std::string& picturesDir, std::time_t now);

}  // namespace desktop

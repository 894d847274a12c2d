#pragma once
// The kite's pictures change together: a kite save rewrites three files (the snapshot, the
// clipped photo and the clipped kite), and a process killed part-way must leave the earlier
// three or the new three, never a mix. The files keep their names (every later scene reads
// them as they are); each is still written atomically in place.
//
// How: before the first new picture is written, each file that is there gets a second name
// (".NAME.old", a hard link, or a copy where links are not possible), and then a small
// journal (".kite-save.journal") lists the three names and which of them were there. The
// save is done when the journal is removed; the second names go after it. At the next start,
// a journal still there means the save was cut short: each file is put back from its second
// name (or removed when it was not there before), then the journal goes. Second names
// without a journal are the leftovers of a finished save and are removed.
#include <string>
#include <vector>

namespace KiteSaveSet {

inline constexpr const char* kJournal = ".kite-save.journal";

// Starts a save of `names` in the writable folder (nothing when one is already open).
// False when the earlier pictures could not be kept aside: the caller should not write.
bool begin(const std::vector<std::string>& names);
// The new pictures are all written: the save holds.
void commit();
// A save that failed part-way: the earlier pictures come back, and one log line says `why`.
void rollBack(const char* why);
bool isOpen();

// At start: finishes what a killed process left (see above). Also what rollBack() does.
void recover(const std::string& folder);

}  // namespace KiteSaveSet

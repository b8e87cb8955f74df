// The trash of the desktop (the freedesktop.org trash layout: files/ and info/*.trashinfo), where a deletion that can be undone
// puts files and folders: the item goes to "<trash>/files/<name>" and "<trash>/info/<name>.trashinfo"
// records its original absolute path (percent-encoded) and the local deletion time, so the desktop's
// trash lists it and can put it back.
//
// The trash folder is $XDG_DATA_HOME/Trash (~/.local/share/Trash), or the folder set with
// setTrashFolder (tests). The name in the trash is the item's own name, or "<stem>.<n><extension>"
// (n = 2, 3 ...) when that is taken; the info file is created exclusively first, so two processes never
// claim one name. An item on another file system than the trash is copied in and then removed.
#pragma once

#include <filesystem>

#include "platform/runtime/status.h"

namespace mv::platform {

std::filesystem::path trashFolder();
// An empty path returns to the default.
void setTrashFolder(const std::filesystem::path& folder);

// Moves the file or folder tree (native path) into the trash; gives its path in "files". A missing item
// fails with ENOENT as OS code; nothing stays behind in the trash when the move fails.
Result<std::filesystem::path> moveToTrash(const std::filesystem::path& item);

}  // namespace mv::platform

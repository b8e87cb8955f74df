// Windows error codes for failed system calls, and the German message text of a code as a German
// Windows gives it. The program keeps the Windows numbering wherever an error code reaches a caller
// (file objects, table engine, registry), so the same code means the same on every platform.
#pragma once

#include <string>

namespace mv::platform {

// The Windows code of an errno value: ENOENT 2, ENOTDIR 3, EMFILE 4, EACCES/EPERM/EROFS/EISDIR 5,
// EBADF 6, ENOMEM 8, EXDEV 17, EBUSY/ETXTBSY 32, EAGAIN 33, EEXIST 80, EINVAL 87, ENOSPC 112,
// ENOTEMPTY 145, ENAMETOOLONG 206, EFBIG 223, EIO 1117; 0 for 0; any other errno e gives 1000 + e.
int windowsErrorFromErrno(int e);

// The German text of a Windows error code ("Das System kann die angegebene Datei nicht finden." for 2);
// "Systemfehler <n>." for a code without a text of its own.
std::string windowsErrorText(int code);

}  // namespace mv::platform

// Windows error codes for failed system calls, and the German message text of a code as a German
// Windows gives it. The program keeps the Windows numbering wherever an error code reaches a caller
// (file objects, table engine, registry), so the same code means the same on every platform.
#pragma once

#include <string>
#include <system_error>

namespace mv::platform {

// The Windows code of an errno value: ENOENT 2, ENOTDIR 3, EMFILE 4, EACCES/EPERM/EROFS/EISDIR 5,
// EBADF 6, ENOMEM 8, EXDEV 17, EBUSY/ETXTBSY 32, EAGAIN 33, EEXIST 80, EINVAL 87, ENOSPC 112,
// ENOTEMPTY 145, ENAMETOOLONG 206, EFBIG 223, EIO 1117; 0 for 0; any other errno e gives 1000 + e.
int windowsErrorFromErrno(int e);

// The German text of a Windows error code ("Das System kann die angegebene Datei nicht finden." for 2);
// "Systemfehler <n>." for a code without a text of its own.
std::string windowsErrorText(int code);

// The German text of a failed system call for a message: the errno value's Windows text
// (windowsErrorText), "Der Datenträger ist schreibgeschützt." for EROFS, "Systemfehler <errno>." for
// one without a text. The error code form takes the value of the generic and the system category and
// the category's own text for any other.
std::string systemErrorText(int errnoValue);
std::string systemErrorText(const std::error_code& ec);

}  // namespace mv::platform

// Process-wide settings of the table engine that start-up sets once: whether tables open exclusively
// when a caller does not say, whether records marked as deleted are hidden from every walk, the order
// of character keys in the indexes built from now on, and the default folder in which a table name
// without folder is opened and created (the activation of a report period moves it).
#pragma once

#include <string>
#include <string_view>

#include "platform/table/cdx_key.h"

namespace mv::platform {

// Default false: tables open shared unless an operation asks for exclusive use.
void setExclusiveDefault(bool exclusive);
bool exclusiveDefault();
// Default false; the program's start-up turns it on.
void setDeletedHidden(bool hidden);
bool deletedHidden();
// The collation new and rebuilt orders get (cdx_key.h). Default Machine (byte order); the program's
// start-up sets German. An order in another collation is read in its own and rebuilt by the table check.
void setKeyCollation(CdxCollation collation);
CdxCollation keyCollation();
// Default "" (the process's current folder). A name without any folder part (no '\\', '/' or ':') is
// taken in this folder by DBSERVER::open and DBSERVER::DBCREATE; names with a folder are left alone.
void setTableDefaultFolder(std::string_view folder);
std::string tableDefaultFolder();
// name in the default folder when it has no folder part and a default folder is set; else name.
std::string inTableDefaultFolder(std::string_view name);

}  // namespace mv::platform

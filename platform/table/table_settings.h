// Process-wide settings of the table engine that start-up sets once: whether tables open exclusively
// when a caller does not say, whether records marked as deleted are hidden from every walk, and the
// order of character keys in the indexes built from now on.
#pragma once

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

}  // namespace mv::platform

// Process-wide settings of the table engine that start-up sets once: whether tables open exclusively
// when a caller does not say, and whether records marked as deleted are hidden from every walk.
#pragma once

namespace mv::platform {

// Default false: tables open shared unless an operation asks for exclusive use.
void setExclusiveDefault(bool exclusive);
bool exclusiveDefault();
// Default false; the program's start-up turns it on.
void setDeletedHidden(bool hidden);
bool deletedHidden();

}  // namespace mv::platform

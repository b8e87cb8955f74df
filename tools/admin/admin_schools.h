// The school list of xqadmin and the making of a new school from the template "000".
//
// The list "MerovistaSchulen.dbf" in the installation root (CSTAMMVERZ) has the three fields of the
// program's list (VERZ C 3, SCHULE C 50, PFAD C 100) and no index; xqadmin opens it exclusively
// whenever it uses it. Records are only added here, never changed or removed.
//
// A new school arrives whole or not at all: the template is copied into a staging folder beside it and
// checked file by file (platform/os/tree_copy.h), the copy's [Setup] "Datenverzeichnis" is pointed at its
// own "MRVDaten", and the copy moves into its place through the journaled replacement. The caller
// appends the list record only afterwards, so the list never names a school that is not there.
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/status.h"

namespace mv::platform {
class DBSERVER;
}

namespace mv::xqadmin {

// CSTAMMVERZ (one trailing separator) + "MerovistaSchulen.dbf".
std::string schoolListFile();

// The number n (1 ... 999) as three digits: 4 gives "004".
std::string schoolNumber(int n);

// Appends a record VERZ = verz, PFAD = path (SCHULE empty) to the open list.
platform::Status appendSchool(platform::DBSERVER& list, std::string_view verz, std::string_view path);

// Start-up: the list is made when missing (the three fields, no index) and, when it holds no record,
// receives "001" with PFAD firstRoot. Opened exclusively and closed again.
platform::Status ensureSchoolList(std::string_view firstRoot);

// Registers the school folders root + "001" ... root + "020" that exist and have no record, each with
// PFAD root + number + separator.
platform::Status registerSchoolFolders(std::string_view root);

// The number the next school gets: the lowest of "001" ... "050" whose folder does not exist under
// root ("" when all are taken), so a gap left by a removed school is filled again.
std::string nextFreeSchoolNumber(std::string_view root);

// Makes school number (three digits) under root from root + "000" as described above. A failure is
// returned and leaves no folder of the school and no staging folder.
platform::Status makeSchoolFromTemplate(std::string_view root, std::string_view number);

}  // namespace mv::xqadmin

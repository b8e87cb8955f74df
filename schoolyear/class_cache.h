// The class cache and the form version, the two facts of the installation that the shell keeps in the
// settings store so that the windows need not open the tables for them:
//  - HOLEKLASSEN loads the classes of the active report period into the class cache under GLKLASSENDBF
//    (built by the school-data layer, data/lookups_classes.h: one cache for the whole program). Every
//    class list and class combo is filled from it in its record order (GETKLASSEN), and a chosen entry
//    is turned back into a class id by its position (classIdAtPosition).
//  - GETFORMULARVERSION reads the installed form version from "FormularVersion.dbf" of the school root
//    into CFORMULARVERSION, creating the table with the first version when it is missing or empty.
// All calls belong to the GUI thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/status.h"

namespace mv::platform::gui {
class ItemList;
}

namespace mv {

// Replaces the class cache with the classes of "Klassen.dbf" of the data folder in order "Art_Stufe".
// A data folder without class table gives an empty cache. When the class table exists but cannot be
// read, the cache in the store is kept (an empty one is stored when there is none yet) and false is
// returned, so that a class table held by another workstation does not empty every class list.
bool HOLEKLASSEN();

// Stores the form version under CFORMULARVERSION and returns it: FVERSION of the first record of
// "FormularVersion.dbf" in the school root (CINIPFAD), 10 characters as read. A missing table is
// created (one field FVERSION C 10, no index) and an empty one gets the record "3.0.001", under the
// table's file lock so that two workstations do not both append it. When the table cannot be created
// or opened, the key keeps its value and "" is returned.
std::string GETFORMULARVERSION();

// Before a forms update: the installed form version must be known, or every forms set would count as
// newer. Fails with kFormsVersionUnreadableText and the cause when "FormularVersion.dbf" of the school
// root exists but cannot be read (held exclusively elsewhere, damaged, without FVERSION); a missing
// table is no failure (GETFORMULARVERSION makes it with the first version).
platform::Status formsVersionReadable();
inline constexpr std::string_view kFormsVersionUnreadableText =
    "Die installierte Formularversion kann nicht gelesen werden (FormularVersion.dbf).\r\n"
    "Das Formular-Update wird deshalb nicht ausgeführt.";

// True when the first class of "Klassen.dbf" of the data folder, in record order, has the track 9291
// (the teacher edition then works on community-school data, LGMS); false without classes or without
// a track field.
bool firstClassIsCommunitySchool();

// The class id of entry n (1 = first) of a class list: ID_KLASSE of cache record n. 0 for n = 0 (no
// entry chosen), for n beyond the cache and when the store holds no cache, so that no caller acts on a
// class that was not chosen.
int64_t classIdAtPosition(int n);

// Fills list with the class-list entries (GETKLASSEN) in cache order, replacing what it held.
void fillClassList(platform::gui::ItemList& list);

}  // namespace mv

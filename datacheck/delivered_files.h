// The files the program brings along for the template school "000": report projects, lists, pictures
// and the rows of its delivered tables. They lie in a folder beside the program (the build copies the
// repository's forms/delivered/ there) with this layout:
//   Formulare/<file>               copied verbatim into "000\Formulare\"
//   Report/<file>                  copied verbatim into "000\Report\"
//   tables/<folder>/<Name>.tsv     written as the table "<Name>.dbf" into "000\<folder>\" through the
//                                  declaration of the live table ("Neu_" dropped to find it)
// The delivered wordings ("Formulierungen/Neu_MRVTexte") are also written as the two copies the full
// data update takes: "MRVTexte_mit_Noten.dbf" (every wording, with the declared orders) and
// "MRVTexte_GMS.dbf" (the community-school wordings, text kind 12).
// A table text is UTF-8: the first line names the fields (tab-separated, spelt as declared), every
// further line is one row with one value per field; logical "T"/"F", dates "YYYYMMDD", numbers with
// "." as decimal point, empty for an empty field, the two characters "\n" for a line break in a memo.
//
// Invariants:
//  - Every table text is read and checked before anything is written: one bad file or row gives a
//    German message naming file, line and field, and leaves the template as it was.
//  - An update table ("Neu_" + name) and its copies are always written anew, so the start-up merge
//    brings its rows in;
//    a live table is written only where the template has none or an empty one, so a template that
//    the school has kept up keeps its rows.
//  - Nothing is written outside the template school's own folders.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/status.h"
#include "platform/runtime/usual.h"

namespace mv {

// One delivered table, read and checked.
struct DeliveredTable {
  std::string folder;   // folder below the school root ("Formulare", "MRVDaten", ...)
  std::string file;     // "<Name>.dbf"
  std::string source;   // the text file it was read from, relative to the delivered folder
  std::vector<std::string> fields;               // as declared, in the text's column order
  std::vector<std::vector<platform::Usual>> rows;  // typed values, one per field
};

// The folder of the delivered files beside the running program: "<program folder>../share/merovista/
// delivered/" (the build tree and an installation have it there), else "<program folder>delivered/";
// "" when neither exists.
std::string deliveredFolderOfProgram();

// Reads and checks the table text at path (relative name rel, for messages) for the table file
// "<Name>.dbf" of folder. The message of a failure names the file, the line and the field.
platform::Result<DeliveredTable> readDeliveredTable(const std::string& path, const std::string& rel,
                                                    const std::string& folder);

// Lays the delivered files of deliveredRoot into the template school at templateRoot (the folder
// "...\000\"), as the top of this file says. Fails with a German message when deliveredRoot is missing
// or a table text is bad (nothing written then), or when a copy or a table cannot be written.
platform::Status layDeliveredFiles(std::string_view deliveredRoot, std::string_view templateRoot);

}  // namespace mv

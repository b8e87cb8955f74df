// The removal of the temporary files at shut-down: the work tables that the print layer and other
// operations list in the deletion list of the data folder, and the delivered update copy of the subject
// canon. Shows nothing; a file that cannot be removed stays for the next shut-down.
#pragma once

namespace mv {

// Deletes the files listed in "ToDelete.dbf" of the data folder (field DATEI, trimmed; only plain file
// names of that folder: a name with a folder part or "." / ".." is passed over), empties the list
// (opened exclusively; a list held elsewhere stays as it is), and deletes "Neu_FaecherKanon.dbf" of the
// data folder.
void KILLTEMP();

}  // namespace mv

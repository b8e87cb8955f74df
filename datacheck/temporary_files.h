// The removal of the temporary files at shut-down: the work tables that the print layer and other
// operations list in the deletion list of the data folder, and the delivered update copy of the subject
// canon. Shows nothing; a file that cannot be removed stays for the next shut-down.
#pragma once

namespace mv {

// Works off the deletion list "ToDelete.dbf" of the data folder (deletion_list.h: only bare .dbf, .fpt
// and .cdx names that are none of the data folder's own tables; the files of a table another
// workstation still has open stay listed; a list held elsewhere stays as it is), and deletes
// "Neu_FaecherKanon.dbf" of the data folder.
void KILLTEMP();

}  // namespace mv

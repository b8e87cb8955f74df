// The drive of the teacher edition: where the closing sends the return set without asking. It is a
// value, never the current directory: the drive this run read a class package from, else the drive
// whose folder holds the program folder (CPRGPFAD). Drive C (the file-system root "/") and a program
// folder on no drive count as none, so the closing asks for a drive instead of writing the set onto
// the fixed disk.
#pragma once

#include <optional>

namespace mv {

// Notes the drive a class package was read from in this run.
void setPackageDrive(char letter);
// The drive of this run's package, else of the program folder; none on C or without a drive letter.
std::optional<char> editionDrive();
// Forgets the package drive (tests; a new run starts without one).
void forgetPackageDrive();

}  // namespace mv

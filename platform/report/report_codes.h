// The numbers the report engine and its callers share: value types of declared names, project types,
// output destinations and the results of the run calls. Callers pass and compare these numbers; the
// named constants only spell them out.
#pragma once

#include <cstdint>

namespace mv::platform::report {

// Type of a declared value. The value always travels as text; the type says how to read it.
enum ValueType : uint32_t {
  kTypeLogic = 0x02000000u,   // "TRUE" or "FALSE"
  kTypeDate = 0x04000000u,    // day number: the date minus 11.12.1998 plus 2451158; "" is no date
  kTypeNumber = 0x08000000u,  // decimal text with a point, leading blanks allowed
  kTypeText = 0x10000000u,    // plain text; a text that is rich text ("{\rtf") is read as such
  kTypeRtf = 0x20000000u,     // rich text (RTF) in any case
};

// What a project prints.
enum ProjectType : int { kProjectLabel = 1, kProjectList = 2, kProjectCard = 3 };

// Where a run goes. kToFile writes a PDF file named with setExportFile.
enum Destination : int { kToPrinter = 0x100, kToPreview = 0x200, kToFile = 0x400 };

// Results of the job's calls.
enum ResultCode : int {
  kOk = 0,
  kNewPage = -998,         // card: a new page has begun, print the same data again; list: page full
  kCancelled = -99,        // the user cancelled in the progress box
  kBadCall = -1,           // the job is closed, no run is active, or the call does not fit the run
  kNoPrinter = -11,        // output to the printer asked for, but there is none
  kPrintError = -12,       // painting or spooling on the printer failed
  kExportError = -13,      // a file (PDF, preview file) could not be written
  kProjectMissing = -22,   // the project file does not exist
  kProjectMismatch = -23,  // the project uses a name that is not declared
  kProjectDamaged = -24,   // the project is not in our format, cannot be read, or is of another type
  kNoObjects = -29,        // the project has no objects
  kOutOfMemory = -102,
  kGeneralFault = -104,
};

}  // namespace mv::platform::report

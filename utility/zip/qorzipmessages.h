// The numbered messages of the zip classes, the stop box that shows them, and the zip error.
//
// QORLOADSTRING gives the program's string resource of a number: the zip messages 10101 to 11046 (the
// 83 texts of the table in qorzipmessages.cpp, German with a few in English, line breaks as real line
// feeds, placeholders %s, %d and %.1d for QORSPRINTF) and two of our own, 10504 and 10505, for the
// extraction's refusals of a missing target folder and of an unsafe entry; "" for any other number.
//
// QORZIPFILEERROR is what the archive object raises inside its guarded blocks (QORRECOVER): its
// DESCRIPTION is the text of its number, filled with a number or string argument, or, for a number
// without text, "QorZipFileError: Unknown Error category. (<number>)". A logic argument decides whether
// the description is shown in a box when the error is reported (LDISPLAYMSG); without one it is.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/runtime/usual.h"
#include "utility/qorerror.h"

namespace mv {

class QORZIPFILE;

// Message numbers the archive object issues or raises.
enum ZipMessage : int32_t {
  kZipFatalZip = 10101,
  kZipNoArchive = 10102,
  kZipWrongPassword = 10104,
  kZipCopyingFrom = 10105,
  kZipSfxHeaderCopy = 10140,
  kZipNoPasswordExtract = 10151,
  kZipSeekError = 10201,
  kZipListError = 10202,
  kZipStructureWarning = 10203,
  kZipTrailingData = 10204,
  kZipNothingToAdd = 10301,
  kZipSpanFreshen = 10303,
  kZipNothingToDelete = 10401,
  kZipFatalUnzip = 10501,
  kZipNoTargetFolder = 10504,
  kZipUnsafeEntry = 10505,
  kZipSfxTexts = 10801,
  kZipSfxStubMissing = 10802,
  kZipSfxNotZip = 10803,
  kZipSfxNoExe = 10901,
  kZipSfxNotExe = 10902,
  kZipSfxUnknown = 10903,
  kZipFileNotFound = 11001,
  kZipCannotOpen = 11002,
  kZipUnknownDrive = 11003,
  kZipDriveMissing = 11004,
  kZipLabelFailed = 11005,
  kZipNoMemoryForBox = 11006,
  kZipCancelled = 11007,
  kZipInputSeek = 11008,
  kZipCannotCreate = 11009,
  kZipWriteError = 11010,
  kZipEndRecordRead = 11011,
  kZipLocalRead = 11012,
  kZipCentralRead = 11013,
  kZipLocalSignature = 11014,
  kZipCentralSignature = 11015,
  kZipLocalName = 11016,
  kZipCentralName = 11017,
  kZipLocalExtra = 11018,
  kZipCentralExtra = 11019,
  kZipDescriptor = 11020,
  kZipDataRead = 11021,
  kZipFileComment = 11022,
  kZipArchiveComment = 11023,
  kZipSpanError = 11024,
  kZipUnattendedSpan = 11025,
  kZipLocalHeaderMissing = 11026,
  kZipNoTempFile = 11027,
  kZipWriteLocal = 11028,
  kZipWriteCentral = 11029,
  kZipWriteEnd = 11030,
  kZipSpanSignatureRead = 11031,
  kZipNoRoom = 11032,
  kZipInsertLastDisk = 11033,
  kZipInsertDisk = 11034,
  kZipInDrive = 11035,
  kZipNotAnArchive = 11036,
  kZipFirstDisk = 11037,
  kZipDiskNumber = 11038,
  kZipFileExists = 11039,
  kZipDiskInUse = 11040,
  kZipSpanExe = 11041,
  kZipCopyName = 11042,
  kZipSkipEnd = 11043,
  kZipCopyComment = 11044,
  kZipFirstFile = 11045,
  kZipInsertDiskNumber = 11046,
};

// The text of string resource number; "" when there is none.
std::string QORLOADSTRING(uint32_t number);
// A modal box with the stop icon and an OK button, through the dialog broker, without owner window;
// caption "Stop !" when none is given. Gives the box's reply.
int QORMESSAGESTOP(const std::string& text = {}, const std::string& caption = "Stop !");

class QORZIPFILEERROR : public QORERROR {
 public:
  // origin: the archive object whose work failed; argument: a logic (the display choice) or a number
  // or string for the text's placeholder; operation: the raising routine, by default the caller's.
  QORZIPFILEERROR(QORZIPFILE* origin, int32_t number, const platform::Usual& argument = {},
                  std::string operation = {}, const char* caller = __builtin_FUNCTION());

  bool LDISPLAYMSG = true;
  int32_t NRESIDENT = 0;
  QORZIPFILE* METHODSELF = nullptr;
  // The raising routine (the error object's FUNCSYM).
  const std::string& OPERATION() const { return FUNCSYM; }

  std::unique_ptr<QORERROR> clone() const override { return std::make_unique<QORZIPFILEERROR>(*this); }
};


}  // namespace mv

// Names and numbers shared by the volume code and the span writer and reader of QORZIPFILE.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/usual.h"

namespace mv {

class QORFILEBIN;
class QORZIPFILE;

// Raises the zip error number of the object's routine operation (QORZIPFILEERROR).
[[noreturn]] void raiseZip(QORZIPFILE* zip, const char* operation, int32_t number, const platform::Usual& argument = {});
// Reads exactly count bytes into out; false when fewer came.
bool readZipBytes(QORFILEBIN& file, std::string& out, uint32_t count);

// The label of a removable volume: this prefix (with its blank) and the volume number as three digits.
inline const std::string kSpanLabelPrefix = "PKBACK# ";
inline constexpr uint32_t kSpanSignature = 0x08074B50;
inline constexpr int kRemovableDrive = 2;

// Fixed and network drives hold a set as part files.
bool isPartFileDrive(int driveType);
// 1 gives "001".
std::string threeDigits(int64_t number);
// The text up to and including the last "\", "/" or ":"; "" without one.
std::string volumeFolderPart(std::string_view path);
// The file name behind the folder part without its extension ("" for a path ending in a separator).
std::string volumeBaseName(std::string_view path);
// The part file of volume disk (from 0): "T:\b\backup.zip" and 1 give "T:\b\backup002.zip".
std::string partFileName(std::string_view file, int32_t disk);

}  // namespace mv

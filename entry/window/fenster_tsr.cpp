// Window geometry of the teacher edition (see fenster_tsr.h).
#include "entry/window/fenster_tsr.h"

#include <string>

#include "core/common/utilities.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "platform/runtime/strings.h"

namespace mv {

namespace {

// Both entry points build the path of the settings file afresh and stop unless its switch is 1.
// Restoring overlays the stored values on the geometry passed in; saving writes the four values
// one after the other.
std::string tessaronIni() { return CHECKPATH(globalString(key::CINIPFAD)) + std::string(kTessaronIni); }

bool keeping(const std::string& file) { return iniInt(file, "Setup", "Fenstersicherung") == 1; }

// "Pos_x" and "Pos_y" are read as texts turned into numbers; a missing key reads as 0.
int position(const std::string& file, std::string_view section, std::string_view key) {
  return static_cast<int>(platform::VAL(iniString(file, section, key)).asInteger());
}

}  // namespace

FensterGeometrie RESTOREFENSTER_TSR(std::string_view windowKey, FensterGeometrie current) {
  const std::string file = tessaronIni();
  if (!keeping(file)) return current;
  const int width = static_cast<int>(iniInt(file, windowKey, "Width"));
  const int height = static_cast<int>(iniInt(file, windowKey, "Height"));
  const int x = position(file, windowKey, "Pos_x");
  const int y = position(file, windowKey, "Pos_y");
  // Size and origin are each taken only as a pair: with Width 800 and Height 0 the size passed in
  // stays, while a stored origin of 100, 50 is still applied.
  if (width != 0 && height != 0) {
    current.width = width;
    current.height = height;
  }
  if (x != 0 && y != 0) {
    current.x = x;
    current.y = y;
  }
  return current;
}

platform::Status SAVEFENSTER_TSR(std::string_view windowKey, const FensterGeometrie& geometry) {
  const std::string file = tessaronIni();
  if (!keeping(file)) return platform::Status::ok();
  // Each write runs only if the one before it succeeded, so a failure at Height leaves the new
  // Width in the file and is what the caller gets back.
  platform::Status s = iniWriteInt(file, windowKey, "Width", geometry.width);
  if (s) s = iniWriteInt(file, windowKey, "Height", geometry.height);
  if (s) s = iniWriteInt(file, windowKey, "Pos_x", geometry.x);
  if (s) s = iniWriteInt(file, windowKey, "Pos_y", geometry.y);
  return s;
}

}  // namespace mv

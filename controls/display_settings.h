// The display settings that the standard controls read from the global settings store on every use:
// the edit font EDITFONT and the backgrounds BRUSHFOCUS (focused, editable) and BRUSHNOTFOCUS
// (unfocused or read-only). The store belongs to the application core, a layer above the controls,
// so the core hands its reader (GETGLOBAL) over at start-up with setSettingsReader; until then, and
// for a key that is missing or holds something else, the platform's default font and background
// apply. The store keeps fonts and brushes as FontValue and BrushValue objects.
#pragma once

#include <optional>
#include <string_view>

#include "platform/gui/drawing.h"
#include "platform/runtime/symbol.h"
#include "platform/runtime/usual.h"

namespace mv {

// A font held in the settings store.
class FontValue : public platform::UsualObject {
 public:
  explicit FontValue(platform::gui::FONT font) : font_(std::move(font)) {}
  std::string_view className() const override { return "FONT"; }
  const platform::gui::FONT& font() const { return font_; }

 private:
  platform::gui::FONT font_;
};

// A brush held in the settings store.
class BrushValue : public platform::UsualObject {
 public:
  explicit BrushValue(platform::gui::BRUSH brush) : brush_(brush) {}
  std::string_view className() const override { return "BRUSH"; }
  const platform::gui::BRUSH& brush() const { return brush_; }

 private:
  platform::gui::BRUSH brush_;
};

// Store values of a font and a brush (for SETGLOBAL).
platform::Usual fontValue(const platform::gui::FONT& font);
platform::Usual brushValue(const platform::gui::BRUSH& brush);

// The values the core stores at start-up: "Courier New" 9 points (a fixed-pitch face where it is missing); a brush of 158, 211, 253; a brush
// of the predefined colour 7 (white).
platform::gui::FONT defaultEditFont();
platform::gui::BRUSH defaultBrushFocus();
platform::gui::BRUSH defaultBrushNotFocus();

// The settings store's reader: the value of a key, NIL when absent. Null switches back to "no store".
using SettingsReader = platform::Usual (*)(platform::Symbol key);
void setSettingsReader(SettingsReader reader);

// The current store values; nothing when the key is missing or holds no font / brush.
std::optional<platform::gui::FONT> editFont();
// The brush of a focused, editable control and of every other one; the clear brush (the platform's
// standard background) when the key is missing.
platform::gui::BRUSH brushFocus();
platform::gui::BRUSH brushNotFocus();

}  // namespace mv

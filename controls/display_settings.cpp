// Display settings of the standard controls, read through the reader the core installs. Nothing is
// cached: a changed setting shows at the next focus change.
#include "controls/display_settings.h"

#include <atomic>
#include <memory>

namespace mv {

using platform::Symbol;
using platform::Usual;

namespace gui = platform::gui;

namespace {

std::atomic<SettingsReader> reader{nullptr};

const Symbol kEditFont{"EDITFONT"}, kBrushFocus{"BRUSHFOCUS"}, kBrushNotFocus{"BRUSHNOTFOCUS"};

// The object of type T under key, shared so it stays alive while the caller reads it.
template <class T>
std::shared_ptr<const T> valueOf(Symbol key) {
  SettingsReader read = reader.load();
  if (!read) return nullptr;
  return std::dynamic_pointer_cast<const T>(read(key).asObject());
}

gui::BRUSH brushOf(Symbol key) {
  auto b = valueOf<BrushValue>(key);
  return b ? b->brush() : gui::BRUSH();
}

}  // namespace

Usual fontValue(const gui::FONT& font) { return Usual(platform::ObjectRef(std::make_shared<FontValue>(font))); }
Usual brushValue(const gui::BRUSH& brush) { return Usual(platform::ObjectRef(std::make_shared<BrushValue>(brush))); }

gui::FONT defaultEditFont() { return gui::FONT(gui::FONTMODERN, 9, QStringLiteral("Courier New")); }
gui::BRUSH defaultBrushFocus() { return gui::BRUSH(gui::COLOR(158, 211, 253)); }
gui::BRUSH defaultBrushNotFocus() { return gui::BRUSH(gui::COLOR(gui::COLORWHITE)); }

void setSettingsReader(SettingsReader r) { reader.store(r); }

std::optional<gui::FONT> editFont() {
  auto f = valueOf<FontValue>(kEditFont);
  if (!f) return std::nullopt;
  return f->font();
}

gui::BRUSH brushFocus() { return brushOf(kBrushFocus); }
gui::BRUSH brushNotFocus() { return brushOf(kBrushNotFocus); }

}  // namespace mv

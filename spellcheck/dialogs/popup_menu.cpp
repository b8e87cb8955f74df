// The control's popup menu and the members around it; see popup_menu.h.
#include "spellcheck/dialogs/popup_menu.h"

#include <cmath>

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

#include "platform/richtext/host_text.h"
#include "spellcheck/control/ortholux.h"
#include "spellcheck/dialogs/korrektur.h"
#include "spellcheck/dialogs/language.h"
#include "spellcheck/dialogs/wordbook_state.h"

namespace mv::spellcheck {

namespace {

// Checks the word at a character or mouse position and offers a popup menu with suggestions,
// ignoring and adding. Each entry point prepares the control, turns a mouse point into a character
// position if needed, and calls WordAtPosition. The popup members first connect a callback that
// builds the menu; the chosen item is then carried out by PopupMenuClick, which checks the last
// input again. The MisspelledWord members show no menu and return the word.
constexpr int kMaxMenuSuggestions = 5;

// An empty script means the real menu is shown; a set one chooses the item in its place, for this
// thread only.
PopupMenuScript& popupScript() {
  thread_local PopupMenuScript script;
  return script;
}

// Every entry point first takes the dictionary kind for the check and resets the counters.
bool prepare(Ortholux& control) {
  control.setWorkingKind(static_cast<int16_t>(control.UsedWordbook()));
  control.scan().IncorrectSpells = 0;
  control.scan().CheckedWords = 0;
  // The kind and counters are already changed when this gives false. The word processor's
  // dictionary needs no loaded dictionary file.
  return control.dictionaryLoaded() || control.UsedWordbook() == WordWordBook;
}

// Without a site or a host text for the window the answer is 0, the same as for the first
// character.
int32_t charFromMouse(Ortholux& control, float x, float y, int32_t xhwnd, bool pixels) {
  const PopupPoint p = MousePositionToPixels(x, y, pixels);
  platform::HostText* host = control.site() ? control.site()->findHostText(xhwnd) : nullptr;
  return host ? host->charFromPos(QPoint(p.x, p.y)) : 0;
}

int twipsPerPixel(bool horizontal) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double dpi = screen ? (horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY()) : 96.0;
  // An inch has 1440 twips, so 96 dpi gives 15 and 144 dpi gives 10. The result is at least 1,
  // because callers divide by it.
  const int perPixel = static_cast<int>(std::lround(1440.0 / dpi));
  return perPixel > 0 ? perPixel : 1;
}

// Fills the menu for the word and shows it at the mouse; the chosen item's click runs before it returns.
void showMenu(Ortholux& control, const std::u16string& word) {
  Variant alternate;
  std::vector<std::u16string> suggestions;
  // A failure while fetching suggestions drops those collected so far, but the menu still appears
  // with its ignore and add items.
  try {
    control.GetAlternate(word, alternate);
    if (alternate.type() == VariantType::StringArray)
      for (const std::u16string& s : alternate.strings())
        if (!s.empty() && suggestions.size() < kMaxMenuSuggestions) suggestions.push_back(s);
  } catch (...) {
    suggestions.clear();
  }
  QMenu menu;
  menu.setObjectName(QStringLiteral("xsp"));
  menu.setTitle(QStringLiteral("Spellpopup"));
  SpellPopup popup{&menu, {}};
  for (int i = 0; i < kPopupItems; ++i) {
    QAction* item = i == 10 ? menu.addSeparator() : menu.addAction(QString());
    item->setObjectName(QStringLiteral("mm(%1)").arg(i));
    // The index travels with the action, so PopupMenuClick can tell the items apart without
    // comparing captions.
    item->setData(i);
    popup.mm.push_back(item);
  }
  for (int i = 0; i < kPopupSuggestionItems; ++i) {
    // Unused suggestion items are hidden rather than removed, which keeps the fixed numbers 11 and
    // 12 valid. With three suggestions, items 0 to 2 show and the other suggestion items stay
    // hidden.
    const bool used = static_cast<size_t>(i) < suggestions.size();
    popup.mm[i]->setText(used ? ToQString(suggestions[static_cast<size_t>(i)]) : QString());
    popup.mm[i]->setVisible(used);
  }
  popup.mm[11]->setText(ToQString(GetLanguageText(101)));
  popup.mm[12]->setText(ToQString(GetLanguageText(102)));
  QAction* chosen = popupScript() ? popupScript()(popup) : menu.exec(QCursor::pos());
  menu.hide();
  // Nothing was chosen, for instance because the menu was dismissed; the text stays as it is and
  // no new check runs.
  if (!chosen) return;
  PopupMenuClick(control, chosen->data().toInt(), chosen->text().toStdU16String());
}

// The menu seam of the word-at-position check, given the first time a popup member runs.
void connectMenu(Ortholux& control) {
  Ortholux* c = &control;
  // The callback keeps a plain pointer to the control, so it must not be called after the control
  // is gone.
  control.setPopupMenuSeam({[c](const std::u16string& word) { showMenu(*c, word); }, [] {}});
}

}  // namespace

PopupMenuScript SetPopupMenuScript(PopupMenuScript script) {
  PopupMenuScript previous = std::move(popupScript());
  popupScript() = std::move(script);
  return previous;
}

PopupPoint MousePositionToPixels(float x, float y, bool pixels) {
  // Rounds before dividing, and the division drops the remainder: at 96 dpi, 100.6 twips become
  // 101 and then pixel 6.
  int32_t px = static_cast<int32_t>(std::lround(x));
  int32_t py = static_cast<int32_t>(std::lround(y));
  if (!pixels) {
    px /= twipsPerPixel(true);
    py /= twipsPerPixel(false);
  }
  return {px, py};
}

// The result is false on every path, so it does not tell whether a menu was shown or a word was
// found.
bool PopupCharPos(Ortholux& control, int32_t Charnumber, int32_t xhwnd, int32_t controllltype) {
  if (!prepare(control)) return false;
  connectMenu(control);
  control.WordAtPosition(Charnumber, xhwnd, controllltype, true);
  return false;
}

bool PopupMousePos(Ortholux& control, float x, float y, int32_t xhwnd, int32_t controllltype) {
  if (!prepare(control)) return false;
  connectMenu(control);
  // Coordinates count as pixels only for NetRtf_Control; for other kinds they are converted from
  // twips.
  const int32_t pos = charFromMouse(control, x, y, xhwnd, controllltype == NetRtf_Control);
  control.WordAtPosition(pos, xhwnd, controllltype, true);
  return false;
}

std::u16string MisspelledWordFromCharPos(Ortholux& control, int32_t Charnumber, int32_t xhwnd, int32_t controllltype) {
  // An empty result therefore also covers the case that no dictionary is available.
  if (!prepare(control)) return {};
  return control.WordAtPosition(Charnumber, xhwnd, controllltype, false);
}

std::u16string MisspelledWordFromMousePos(Ortholux& control, float x, float y, int32_t xhwnd, int32_t controllltype) {
  if (!prepare(control)) return {};
  const int32_t pos = charFromMouse(control, x, y, xhwnd, false);
  return control.WordAtPosition(pos, xhwnd, controllltype, false);
}

// Carries out a menu item by its index; the caption matters only for suggestions, where it is the
// replacement text.
void PopupMenuClick(Ortholux& control, int index, const std::u16string& caption) {
  const std::u16string word = control.PopupWord();
  if (index >= 0 && index < kPopupSuggestionItems) {
    Variant checked(word);
    Variant verdict = Variant::boolean(false);
    DispParams args;
    args.push_back(DispArg::byRef(checked));
    args.push_back(DispArg::byRef(verdict));
    control.raiseEvent(kEventSpellCheckWord, args);
    // Mode 1 makes this call report a replacement, as the correction dialog does. It must be
    // reset, because the add item below uses the same method to add a word.
    DialogState().AddWordMode = 1;
    std::u16string suggestion = caption;
    control.AddWordToWordbook(suggestion);
    DialogState().AddWordMode = 0;
  } else if (index == 11) {
    control.IgnoreWord(TrimBlanks(word));
  } else if (index == 12) {
    std::u16string trimmed = TrimBlanks(word);
    control.AddWordToWordbook(trimmed);
  } else {
    // The separator and unknown indexes end here without a new check.
    return;
  }
  // Starts the repeated check with the same kind and zeroed counters as prepare(), so earlier
  // counts are not added to.
  control.setWorkingKind(static_cast<int16_t>(control.UsedWordbook()));
  control.scan().CheckedWords = 0;
  control.scan().IncorrectSpells = 0;
  control.host().SkipCorrectWords = false;
  control.SpellCheckLastInput(control.host().HostWindow, control.host().HostKind);
}

// Each handler casts the object pointer to Ortholux without checking, so the table may serve only
// that class. Arguments are read by position: the mouse members take x and y as floats at 0 and 1,
// then the window and control kind.
std::vector<MemberEntry> PopupMenuMembers() {
  return {
      {u"PopupCharPos", 0x60030076, kDispatchMethod,
       [](void* o, DispatchCall& c) {
         c.setResult(Variant::boolean(PopupCharPos(*static_cast<Ortholux*>(o), c.i4(0), c.i4(1), c.i4(2))));
       }},
      {u"PopupMousePos", 0x60030077, kDispatchMethod,
       [](void* o, DispatchCall& c) {
         c.setResult(Variant::boolean(PopupMousePos(*static_cast<Ortholux*>(o), c.r4(0), c.r4(1), c.i4(2), c.i4(3))));
       }},
      {u"MisspelledWordFromMousePos", 0x60030078, kDispatchMethod,
       [](void* o, DispatchCall& c) {
         c.setResult(Variant(MisspelledWordFromMousePos(*static_cast<Ortholux*>(o), c.r4(0), c.r4(1), c.i4(2), c.i4(3))));
       }},
      {u"MisspelledWordFromCharPos", 0x60030079, kDispatchMethod,
       [](void* o, DispatchCall& c) {
         c.setResult(Variant(MisspelledWordFromCharPos(*static_cast<Ortholux*>(o), c.i4(0), c.i4(1), c.i4(2))));
       }},
  };
}

}  // namespace mv::spellcheck

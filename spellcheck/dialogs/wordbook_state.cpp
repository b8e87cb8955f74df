// The dictionary dialogs' shared state and their word processor; see wordbook_state.h.
#include "spellcheck/dialogs/wordbook_state.h"

#include <cmath>

#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <QWidget>

#include "spellcheck/control/ortholux.h"
#include "spellcheck/wordprocessor/late_bound.h"
#include "spellcheck/wordprocessor/word_bridge.h"

namespace mv::spellcheck {

WordbookDialogState& WordbookState() {
  // Built at the thread's first call and kept until the thread ends, so callers may hold the
  // reference while a dialog runs.
  thread_local WordbookDialogState state;
  return state;
}

void CloseDlgWordApp() {
  WordbookDialogState& s = WordbookState();
  if (s.DlgWordApp.isEmpty()) return;
  try {
    DispParams args;
    args.push_back(DispArg::named(u"SaveChanges", Variant::boolean(false)));
    CallMethod(s.DlgWordApp, u"Quit", std::move(args));
  } catch (...) {
  }
  // Cleared even when Quit threw; otherwise EnsureDlgWordApp would go on reporting an instance
  // that may be gone.
  s.DlgWordApp = Variant();
}

bool EnsureDlgWordApp() {
  WordbookDialogState& s = WordbookState();
  if (!s.DlgWordApp.isEmpty()) return true;
  std::shared_ptr<DispatchHandle> app = CreateForeignObject(kWordProgId);
  if (!app) return false;
  // Stored before it is hidden, so that CloseDlgWordApp can still quit an instance whose Visible
  // could not be set.
  s.DlgWordApp = Variant(std::shared_ptr<AutomationObject>(app));
  try {
    PutProperty(s.DlgWordApp, u"Visible", Variant::boolean(false));
  } catch (...) {
    // A word processor that will not hide still serves the dialogs.
  }
  return true;
}

std::u16string DlgActiveDictionaryProperty(const char16_t* property) {
  try {
    // Three reads in a chain; an exception at any step, or in the conversion to text, ends in the
    // empty answer.
    const Variant v =
        GetProperty(GetProperty(GetProperty(WordbookState().DlgWordApp, u"CustomDictionaries"), u"ActiveCustomDictionary"),
                    property);
    return v.toText();
  } catch (...) {
    return {};
  }
}

std::u16string WithSlash(std::u16string folder) {
  if (!folder.empty() && folder.back() != u'/') folder += u'/';
  return folder;
}

std::u16string ModuleFolder() { return WithSlash(LibraryFolder()); }

int TwipsToPixels(int twips) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
  // At 96 dots per inch a pixel is 15 twips: 150 twips give 10 pixels, and 100 twips give 6.67,
  // rounded to 7.
  return static_cast<int>(std::lround(twips * dpi / 1440.0));
}

}  // namespace mv::spellcheck

namespace mv::spellcheck {

void PlaceTwips(QWidget* control, int left, int top, int width, int height) {
  // Each measure is rounded by itself, so edges can differ by a pixel from a rounded sum: at 96
  // dots per inch, left 100 and width 100 end at 7 + 7 = 14, while 200 twips alone give 13.
  control->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

QString ToQString(const std::u16string& text) { return QString::fromStdU16String(text); }

}  // namespace mv::spellcheck

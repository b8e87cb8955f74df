// Helpers of the dictionary dialogs' tests: the dialog state set as OpenWordBookDialog sets it, a
// folder of small dictionaries, the form's controls by name, and screenshots.
#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QWidget>

#include <filesystem>
#include <string>
#include <vector>

#include "spellcheck/dialogs/language.h"
#include "spellcheck/dialogs/wordbook_state.h"
#include "spellcheck/engine/text.h"
#include "tests/spellcheck/control_fixture.h"

namespace mv::spellcheck {

// The dialog state as OpenWordBookDialog leaves it before a dialog opens; the dialogs' word processor
// is dropped.
inline void setDialogState(int16_t kind, const std::string& name, const std::string& folder, int32_t actions) {
  WordbookDialogState& s = WordbookState();
  s.DlgWordbook = kind;
  s.DlgWordBookName = fromUtf8(name);
  s.DlgWordBookPath = fromUtf8(folder);
  s.DlgActions = actions;
  s.DlgEditRequested = false;
  s.DlgWordApp = Variant();
  s.DlgUserWords.reset();
}

// A folder path as the dialog state keeps it: with "/" at the end.
inline std::string withSlash(const fs::path& dir) { return dir.string() + "/"; }

// The entries of a list box, top to bottom.
inline std::vector<std::string> entries(const QListWidget* list) {
  std::vector<std::string> out;
  for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
  return out;
}

inline std::string text(const QLabel* label) { return label->text().toStdString(); }
inline std::string text(const QAbstractButton* button) { return button->text().toStdString(); }

// Saves the window's picture as <name>.png in <build>/testwork/artefacts; true when written.
inline bool saveDialogScreenshot(QWidget* widget, const std::string& name) {
  const fs::path folder = fs::path(MEROVISTA_BINARY_DIR) / "testwork" / "artefacts";
  fs::create_directories(folder);
  widget->show();
  const QImage image = widget->grab().toImage();
  return !image.isNull() && image.save(QString::fromStdString((folder / (name + ".png")).string()));
}

// The German dialog texts for the test's life (the UI language is kept per thread).
struct GermanTexts {
  int32_t before = CurrentUILanguage();
  GermanTexts() { SetCurrentUILanguage(german); }
  ~GermanTexts() { SetCurrentUILanguage(before); }
};

}  // namespace mv::spellcheck

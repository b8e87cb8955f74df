// QORSHELLFILEOPERATION on the shell-style file operations (see qorshellfileoperation.h).
#include "utility/qorshellfileoperation.h"

#include <QApplication>

#include "platform/gui/dialog_broker.h"
#include "platform/gui/window.h"
#include "platform/os/nocase.h"
#include "platform/os/paths.h"
#include "platform/os/shell_files.h"

namespace mv {

namespace gui = platform::gui;

namespace {

// fromStdString reads the bytes as UTF-8, so the names must be in that encoding to show correctly.
QString q(const std::string& s) { return QString::fromStdString(s); }

bool hasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

// The name a box shows for a program-form path.
std::string shownName(const std::string& path) { return platform::toNativePath(path).filename().string(); }

}  // namespace

// Without an owner the window is picked here, at construction, and not when a box appears. The
// QPointer turns null if that widget is destroyed in the meantime.
QORSHELLFILEOPERATION::QORSHELLFILEOPERATION(gui::WINDOW* owner)
    : owner_(owner ? owner->widget() : QApplication::activeWindow()) {}

// Returns the value passed in, which the option setters hand on as their own result. The other
// bits keep their state.
bool QORSHELLFILEOPERATION::setFlag(uint16_t bit, bool on) {
  flags_ = on ? (flags_ | bit) : (flags_ & ~bit);
  return on;
}

// The operation is stored so that a later EXECUTE can repeat it. Returning the object allows
// COPY().SUCCESS() in one expression.
QORSHELLFILEOPERATION& QORSHELLFILEOPERATION::run(Operation operation) {
  operation_ = operation;
  EXECUTE();
  return *this;
}

// Two names a and b give a, zero, b, zero, zero. An empty list gives a single zero byte.
std::string QORSHELLFILEOPERATION::SOURCELIST() const {
  std::string list;
  for (const std::string& f : FILES) {
    list += f;
    list.push_back('\0');
  }
  list.push_back('\0');
  return list;
}

// A reply other than yes counts as no, including a box closed without a choice.
bool QORSHELLFILEOPERATION::confirm(const QString& caption, const QString& text) {
  if (NOCONFIRMATION()) return true;
  const QString shownCaption = CAPTION.empty() ? caption : q(CAPTION);
  return gui::DialogBroker::instance().messageBox(owner_, shownCaption, text,
                                                  gui::BUTTONYESNO | gui::BOXICONQUESTIONMARK) == gui::BOXREPLYYES;
}

void QORSHELLFILEOPERATION::showError(const std::string& message) {
  if (SILENT() || NOCONFIRMATION()) return;
  const QString caption = CAPTION.empty() ? QStringLiteral("Fehler bei der Dateioperation") : q(CAPTION);
  gui::DialogBroker::instance().messageBox(owner_, caption, q(message), gui::BUTTONOKAY | gui::BOXICONHAND);
}

void QORSHELLFILEOPERATION::EXECUTE() {
  // Set first, so that each early return below reports failure.
  success_ = false;
  if (FILES.empty()) return;
  if (operation_ != kDelete && FOLDER.empty()) return;
  aborted_ = false;

  platform::FileOpOptions options;
  options.filesOnly = FILESONLY();
  options.renameOnCollision = RENAMEONCOLLISION();
  options.toTrash = operation_ == kDelete && ALLOWUNDO();
  // With NOCONFIRMATION the callback stays unset. It captures this, which is valid because options
  // lives no longer than this call.
  if (!NOCONFIRMATION()) {
    options.confirmReplace = [this](const std::string& target) {
      return confirm(QStringLiteral("Ersetzen von Dateien bestätigen"),
                     QStringLiteral("Die Datei \"%1\" ist bereits vorhanden.\nMöchten Sie sie ersetzen?")
                         .arg(q(std::filesystem::path(target).filename().string())));
    };
  }

  platform::FileOpResult result;
  switch (operation_) {
    case kDelete: {
      // A single item is named, several are counted. The name is put into the question last, so a
      // %1 inside a file name is not taken for a placeholder.
      const QString what = FILES.size() == 1 ? QStringLiteral("\"%1\"").arg(q(shownName(FILES.front())))
                                             : QStringLiteral("diese %1 Elemente").arg(FILES.size());
      const QString text = ALLOWUNDO() ? QStringLiteral("Möchten Sie %1 wirklich in den Papierkorb verschieben?")
                                       : QStringLiteral("Möchten Sie %1 wirklich endgültig löschen?");
      if (!confirm(QStringLiteral("Löschvorgang bestätigen"), text.arg(what))) {
        aborted_ = true;
        return;
      }
      result = platform::deleteFiles(FILES, options);
      break;
    }
    case kRename: {
      // A rename with several sources ends here without a box, and SUCCESS stays false.
      if (FILES.size() != 1) return;
      std::string target = FOLDER;
      // A new name without a separator is joined to the source's folder; otherwise it would be
      // resolved against the current directory. Renaming docs/a.txt to b.txt gives docs/b.txt.
      if (target.find_first_of("\\/") == std::string::npos) {
        target = (platform::toNativePath(FILES.front()).parent_path() / FOLDER).string();
      }
      // An existing target is refused here, before moveFiles, so a rename does not lead to the
      // replace question.
      if (platform::fileExists(target) || platform::folderExists(target)) {
        showError("\"" + shownName(FILES.front()) + "\" kann nicht umbenannt werden: Eine Datei mit dem Namen \"" +
                  shownName(target) + "\" ist bereits vorhanden.");
        return;
      }
      result = platform::moveFiles(FILES, target, options);
      break;
    }
    default: {
      // FOLDER must be a folder when there are several sources, a wildcard or a separator at its
      // end. Otherwise it may be the new name of the one source, and no question about a missing
      // folder is asked.
      const bool intoFolder = FILES.size() > 1 || hasWildcard(FILES.front()) || platform::endsWithSeparator(FOLDER);
      // The question stands last in the condition, so the box appears just when the folder is
      // missing and the option does not suppress it.
      if (intoFolder && !platform::folderExists(FOLDER) && !NOCONFIRMMKDIR() &&
          !confirm(QStringLiteral("Ordner erstellen"),
                   QStringLiteral("Der Ordner \"%1\" ist nicht vorhanden.\nSoll er erstellt werden?").arg(q(FOLDER)))) {
        aborted_ = true;
        return;
      }
      result = operation_ == kMove ? platform::moveFiles(FILES, FOLDER, options)
                                   : platform::copyFiles(FILES, FOLDER, options);
      break;
    }
  }
  // The two results are set independently of each other: the abort mark does not by itself make
  // the operation a failure.
  aborted_ = result.anyAborted;
  success_ = result.status.isOk();
  if (!success_) showError(result.status.message());
}

}  // namespace mv

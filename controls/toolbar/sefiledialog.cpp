// SEFILEDIALOG: the open and save dialog with its flags, multiple selection and event hook.
#include "controls/toolbar/sefiledialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QPushButton>

namespace mv {

namespace gui = platform::gui;
using platform::Usual;

namespace {

// Shows the open or save dialog through the broker and keeps its outcome. SHOW turns the fields
// into a request whose prepare callback adds the event hook, help button and read-only box to a
// real dialog. When that dialog finishes, its tick and filter go into locals of SHOW, which are
// stored in the object after the loop. gShown points to the object only while its dialog is being
// shown.
SEFILEDIALOG* gShown = nullptr;

// Hands every event of the shown dialog to its object's DISPATCH.
class DispatchHook : public QObject {
 public:
  // The widget is the hook's parent, so the hook goes with the dialog and its references do not
  // outlast it.
  DispatchHook(SEFILEDIALOG& dialog, QFileDialog& widget) : QObject(&widget), dialog_(dialog), widget_(widget) {}
  bool eventFilter(QObject*, QEvent* event) override {
    gui::DispatchEvent e;
    e.qtEvent = event;
    return dialog_.DISPATCH(e, &widget_);
  }

 private:
  SEFILEDIALOG& dialog_;
  QFileDialog& widget_;
};

bool hasWildcard(const QString& name) { return name.contains('*') || name.contains('?'); }

}  // namespace

SEFILEDIALOG::SEFILEDIALOG(gui::WINDOW* owner, const QString& initPath, std::optional<bool> open)
    : STANDARDFILEDIALOG(owner, initPath), open_(open.value_or(true)) {
  // the platform's explorer-style dialog, resizable, whose folder must exist
  flags_ = OFN_EXPLORER | OFN_ENABLESIZING | OFN_PATHMUSTEXIST;
  flags_ |= open_ ? OFN_FILEMUSTEXIST : OFN_HIDEREADONLY;
  caption_ = open_ ? QStringLiteral("Öffnen") : QStringLiteral("Speichern unter");
}

SEFILEDIALOG::~SEFILEDIALOG() {
  // Another dialog may be the one shown, so only its own entry is cleared.
  if (gShown == this) gShown = nullptr;
}

SEFILEDIALOG* SEFILEDIALOG::shownDialog() { return gShown; }

bool SEFILEDIALOG::DISPATCH(gui::DispatchEvent&, QWidget*) { return false; }
void SEFILEDIALOG::HELP() {}

Usual SEFILEDIALOG::FILENAME() const {
  // Nil means SHOW has not finished yet; a cancelled dialog stores an empty string, after which
  // the initial name no longer comes back.
  if (result_.isNil()) return Usual(initialFile_.toStdString());
  return result_;
}

Usual SEFILEDIALOG::selectionResult(const QString& folder, const QStringList& names) {
  QString base = folder;
  // Chosen before the trailing separator is cut, because "C:\" would lose its only backslash. A
  // folder with both kinds gets a slash.
  const QChar separator = base.contains('\\') && !base.contains('/') ? QChar('\\') : QChar('/');
  if (base.endsWith('\\') || base.endsWith('/')) base.chop(1);
  Usual all = Usual::makeArray();
  for (const QString& name : names) all.arrayAppend((base + separator + name).toStdString());
  return all;
}

bool SEFILEDIALOG::SHOW() {
  gui::FileRequest r = request();
  if (hasWildcard(r.initialFile)) {
    // a wildcard pattern filters the list instead of filling the name field
    if (r.filters.isEmpty()) r.filters << QStringLiteral("%1 (%1)").arg(r.initialFile);
    r.initialFile.clear();
  }
  // The request counts from 0: filter 3 becomes 2, and 0 stays the first.
  r.filterIndex = filterIndex_ > 0 ? filterIndex_ - 1 : 0;
  r.defaultSuffix = defaultExtension_.startsWith('.') ? defaultExtension_.mid(1) : defaultExtension_;
  r.multiple = open_ && (flags_ & OFN_ALLOWMULTISELECT);
  r.mustExist = open_ && (flags_ & OFN_FILEMUSTEXIST);
  r.confirmOverwrite = true;
  bool readOnly = (flags_ & OFN_READONLY) != 0;
  int chosenFilter = filterIndex_;
  // Set only when prepare runs on a real widget; an answer given without one thus skips the folder
  // check below.
  bool realDialog = false;
  r.prepare = [this, &readOnly, &chosenFilter, &realDialog](QFileDialog& d) {
    realDialog = true;
    d.installEventFilter(new DispatchHook(*this, d));
    if (flags_ & OFN_SHOWHELP) {
      if (auto* buttons = d.findChild<QDialogButtonBox*>()) {
        QPushButton* help = buttons->addButton(QStringLiteral("&Hilfe"), QDialogButtonBox::HelpRole);
        help->setObjectName(QStringLiteral("helpButton"));
        QObject::connect(help, &QPushButton::clicked, &d, [this] { HELP(); });
      }
    }
    QCheckBox* check = nullptr;
    if (open_ && !(flags_ & OFN_HIDEREADONLY)) {
      check = new QCheckBox(QStringLiteral("Schreibgeschützt öffnen"), &d);
      check->setObjectName(QStringLiteral("readOnlyBox"));
      // readOnly keeps the tick from an earlier round, so it survives when the dialog comes up
      // again after the message.
      check->setChecked(readOnly);
      if (auto* grid = qobject_cast<QGridLayout*>(d.layout())) grid->addWidget(check, grid->rowCount(), 0, 1, -1);
    }
    // Runs on cancel as well, so tick and filter are read back either way. It writes to locals of
    // SHOW, so the dialog must finish before SHOW returns.
    QObject::connect(&d, &QDialog::finished, &d, [&d, check, &readOnly, &chosenFilter](int) {
      if (check) readOnly = check->isChecked();
      const int index = d.nameFilters().indexOf(d.selectedNameFilter());
      if (index >= 0) chosenFilter = index + 1;
    });
  };
  gShown = this;
  // The flag stays set after the dialog closes and shows in FLAGS.
  flags_ |= OFN_ENABLEHOOK;
  gui::DialogBroker& broker = gui::DialogBroker::instance();
  std::optional<QStringList> chosen;
  for (;;) {
    realDialog = false;
    chosen.reset();
    if (open_) {
      chosen = broker.openFile(r);
    } else if (std::optional<QString> file = broker.saveFile(r)) {
      chosen = QStringList{*file};
    }
    // a name in a folder that does not exist: a message, and the dialog again (a test that answers
    // with names has decided already)
    if (!chosen || chosen->isEmpty() || !realDialog || !(flags_ & OFN_PATHMUSTEXIST) ||
        QFileInfo(QFileInfo(chosen->front()).absolutePath()).isDir()) {
      // Also reached on cancel. Only the first name's folder is tested, the same one that later
      // serves for the whole selection.
      break;
    }
    broker.messageBox(r.owner, r.caption,
                      QStringLiteral("%1\nDer Pfad existiert nicht.\nÜberprüfen Sie, ob der richtige Pfad angegeben wurde.")
                          .arg(QFileInfo(chosen->front()).fileName()),
                      gui::BUTTONOKAY | gui::BOXICONEXCLAMATION);
  }
  gShown = nullptr;
  filterIndex_ = chosenFilter;
  // An unticked box also clears a flag the caller had set; without a box the value stays as it
  // was.
  if (open_) flags_ = readOnly ? (flags_ | OFN_READONLY) : (flags_ & ~OFN_READONLY);
  files_ = chosen.value_or(QStringList());
  if (files_.isEmpty()) {
    result_ = Usual(std::string());
    return false;
  }
  if (files_.size() == 1) {
    result_ = Usual(files_.front().toStdString());
  } else {
    QStringList names;
    for (const QString& f : files_) names << QFileInfo(f).fileName();
    // The names are cut from their paths and joined again with the first file's folder, giving one
    // array of full paths.
    result_ = selectionResult(QFileInfo(files_.front()).path(), names);
  }
  return true;
}

}  // namespace mv

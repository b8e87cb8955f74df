// DialogBroker: real boxes and dialogs for the user; queued answers and records in test mode.
#include "platform/gui/dialog_broker.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QFontDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

#include "platform/gui/window_kinds.h"

namespace mv::platform::gui {

namespace {

// Routes message boxes, file, folder, font and print dialogs and the program's own modal dialogs
// through one shared broker. A request first appends a record to shown_, then either runs a real
// Qt dialog or, in test mode, takes the front of queue_. That order matters, because the fallback
// for an empty queue reads the newest record to learn which kind of dialog is asking. Open, save
// and folder requests share one runner, which gets a function that builds the dialog, so a dialog
// answered by name or cancel is not built. Queued work runs from a zero timer inside the dialog's
// own event loop.
const char* replyName(int reply) {
  switch (reply) {
    case BOXREPLYOKAY: return "OK";
    case BOXREPLYCANCEL: return "Abbrechen";
    case BOXREPLYABORT: return "Abbruch";
    case BOXREPLYRETRY: return "Wiederholen";
    case BOXREPLYIGNORE: return "Ignorieren";
    case BOXREPLYYES: return "Ja";
    case BOXREPLYNO: return "Nein";
  }
  return "?";
}

QString buttonText(int reply) {
  switch (reply) {
    case BOXREPLYOKAY: return QStringLiteral("OK");
    case BOXREPLYCANCEL: return QStringLiteral("Abbrechen");
    case BOXREPLYABORT: return QStringLiteral("&Abbruch");
    case BOXREPLYRETRY: return QStringLiteral("&Wiederholen");
    case BOXREPLYIGNORE: return QStringLiteral("&Ignorieren");
    case BOXREPLYYES: return QStringLiteral("&Ja");
    case BOXREPLYNO: return QStringLiteral("&Nein");
  }
  return QString();
}

// The reply that Escape or the close box gives.
int escapeReply(const std::vector<int>& buttons) {
  // The first of these that the box offers wins: Yes/No gives No, Abort/Retry/Ignore gives Abort,
  // and a box with only OK gives OK.
  for (int r : {int(BOXREPLYCANCEL), int(BOXREPLYNO), int(BOXREPLYOKAY), int(BOXREPLYABORT)}) {
    if (std::find(buttons.begin(), buttons.end(), r) != buttons.end()) return r;
  }
  return buttons.empty() ? BOXREPLYCANCEL : buttons.back();
}

// The date and size columns of a file dialog in German form (Qt writes them in the system's locale,
// which on many desktops is English): "05.03.24 13:45" and "1,5 KiB".
class GermanFileColumns : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  // Column 1 is the size and column 3 the modification date in QFileSystemModel. Other columns and
  // roles, such as icons and alignment, pass through unchanged, as does everything while the
  // source is not a QFileSystemModel.
  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || (index.column() != 1 && index.column() != 3)) {
      return QIdentityProxyModel::data(index, role);
    }
    // The file model knows only its own indexes, so the proxy index has to be mapped before it is
    // asked for date or size.
    const QModelIndex source = mapToSource(index);
    const QLocale german(QLocale::German, QLocale::Germany);
    if (index.column() == 3) return german.toString(files->lastModified(source), QLocale::ShortFormat);
    // Folders get an empty size cell.
    return files->isDir(source) ? QString() : german.formattedDataSize(files->size(source));
  }
};

std::unique_ptr<QFileDialog> makeFileDialog(const FileRequest& r, QFileDialog::AcceptMode mode) {
  auto d = std::make_unique<QFileDialog>(r.owner, r.caption, r.directory);
  // Qt's own dialog is required here: the proxy model, the renamed labels and the controls added
  // by prepare do not reach a native desktop dialog.
  d->setOption(QFileDialog::DontUseNativeDialog, true);
  // the broker asks itself before a file is replaced
  d->setOption(QFileDialog::DontConfirmOverwrite, true);
  // The dialog is the proxy's parent, so the proxy is deleted together with it.
  d->setProxyModel(new GermanFileColumns(d.get()));
  d->setViewMode(QFileDialog::Detail);
  d->setAcceptMode(mode);
  if (!r.filters.isEmpty()) {
    d->setNameFilters(r.filters);
    // An index outside the list falls back to the first filter: with two filters, index 1 selects
    // the second and index 5 the first.
    d->selectNameFilter(r.filters.value(r.filterIndex, r.filters.front()));
  }
  if (!r.defaultSuffix.isEmpty()) d->setDefaultSuffix(r.defaultSuffix);
  if (!r.initialFile.isEmpty()) d->selectFile(r.initialFile);
  d->setLabelText(QFileDialog::LookIn, QStringLiteral("Suchen in:"));
  d->setLabelText(QFileDialog::FileName, QStringLiteral("Dateiname:"));
  d->setLabelText(QFileDialog::FileType, QStringLiteral("Dateityp:"));
  d->setLabelText(QFileDialog::Accept, mode == QFileDialog::AcceptOpen ? QStringLiteral("Ö&ffnen")
                                                                        : QStringLiteral("&Speichern"));
  d->setLabelText(QFileDialog::Reject, QStringLiteral("Abbrechen"));
  return d;
}

// The caller's own additions come last, over the broker's settings.
std::unique_ptr<QFileDialog> prepared(std::unique_ptr<QFileDialog> d, const FileRequest& r) {
  if (r.prepare) r.prepare(*d);
  return d;
}

}  // namespace

// The low four bits choose the buttons, and their order here is the order on screen and in the
// record. For 36 (0x24) the low bits are 4, so the box offers Yes and No. An unknown value gives a
// lone OK, so the list is never empty, which boxDefault relies on.
std::vector<int> boxButtons(int boxType) {
  switch (boxType & 0xF) {
    case BUTTONOKAYCANCEL: return {BOXREPLYOKAY, BOXREPLYCANCEL};
    case BUTTONABORTRETRYIGNORE: return {BOXREPLYABORT, BOXREPLYRETRY, BOXREPLYIGNORE};
    case BUTTONYESNOCANCEL: return {BOXREPLYYES, BOXREPLYNO, BOXREPLYCANCEL};
    case BUTTONYESNO: return {BOXREPLYYES, BOXREPLYNO};
    case BUTTONRETRYCANCEL: return {BOXREPLYRETRY, BOXREPLYCANCEL};
    default: return {BOXREPLYOKAY};
  }
}

BoxIcon boxIcon(int boxType) {
  // The second hex digit is the icon: 36 & 0xF0 is 32, the question mark.
  switch (boxType & 0xF0) {
    case BOXICONHAND: return BoxIcon::Stop;
    case BOXICONQUESTIONMARK: return BoxIcon::Question;
    case BOXICONEXCLAMATION: return BoxIcon::Exclamation;
    case BOXICONASTERISK: return BoxIcon::Information;
    default: return BoxIcon::None;
  }
}

int boxDefault(int boxType) {
  const std::vector<int> buttons = boxButtons(boxType);
  // The third hex digit is the position of the default button, not a reply. 0x100 on a Yes/No box
  // means index 1, so No; a position past the end, such as 0x200 on the same box, falls back to
  // the first button.
  const size_t index = (boxType & 0xF00) == BOXDEFAULTBUTTON3 ? 2 : (boxType & 0xF00) == BOXDEFAULTBUTTON2 ? 1 : 0;
  return index < buttons.size() ? buttons[index] : buttons.front();
}

DialogBroker& DialogBroker::instance() {
  // Created on first use and shared by the whole program, so queue and records last from one
  // dialog to the next until they are cleared.
  static DialogBroker broker;
  return broker;
}

// The handler itself is the switch, since testMode() only asks whether it is set: an empty handler
// leaves test mode off. Queued answers and records are not touched.
void DialogBroker::setTestMode(FailureHandler onFailure) { onFailure_ = std::move(onFailure); }
// Drops leftover answers and records along with the handler, so nothing carries over into a later
// test.
void DialogBroker::clearTestMode() {
  unqueued_ = nullptr;
  onFailure_ = nullptr;
  queue_.clear();
  shown_.clear();
}

// All kinds of answers share one first-in, first-out queue, so they must be queued in the order in
// which the dialogs will ask. An int answers a message box with a button, or ends a modal dialog
// with that result.
void DialogBroker::queueReply(int boxReply) { queue_.push_back(boxReply); }
void DialogBroker::queueFiles(QStringList files) { queue_.push_back(std::move(files)); }
void DialogBroker::queueCancel() { queue_.push_back(Cancel{}); }
void DialogBroker::queueFont(FontChoice choice) { queue_.push_back(std::move(choice)); }
void DialogBroker::queueDialog(DialogWork work) { queue_.push_back(std::move(work)); }
void DialogBroker::queueFileDialog(FileDialogWork work) { queue_.push_back(std::move(work)); }

// The handler may return, so callers go on after a failure and must give back a fallback answer of
// their own.
void DialogBroker::fail(const std::string& message) {
  if (onFailure_) onFailure_(message);
}

std::optional<DialogBroker::Answer> DialogBroker::take(const char* what) {
  // Only an empty queue leads here, so queued answers keep their precedence. The newest record
  // tells the kind: a box gets its default button, a modal dialog the unqueued work, the rest a
  // cancel.
  if (queue_.empty() && unqueued_) {
    const ShownKind kind = shown_.empty() ? ShownKind::Print : shown_.back().kind;
    if (kind == ShownKind::MessageBox) return Answer(shown_.back().defaultButton);
    if (kind == ShownKind::Dialog) return Answer(unqueued_);
    return Answer(Cancel{});
  }
  if (queue_.empty()) {
    // Caption and text come from the newest record, so a record must have been pushed before this
    // call.
    fail(std::string("unexpected ") + what + " without a queued answer: \"" +
         shown_.back().caption.toStdString() + "\" / \"" + shown_.back().text.toStdString() + "\"");
    return std::nullopt;
  }
  // The answer leaves the queue before anyone checks its type, so one that does not fit is used up
  // and cannot answer the next dialog.
  Answer a = std::move(queue_.front());
  queue_.pop_front();
  return a;
}

template <class T>
std::optional<T> DialogBroker::takeAs(const char* what) {
  std::optional<Answer> a = take(what);
  // Cancel is checked before the type, so it fits any dialog and raises no failure.
  if (!a || std::holds_alternative<Cancel>(*a)) return std::nullopt;
  if (!std::holds_alternative<T>(*a)) {
    fail(std::string(what) + " got an answer for another kind of dialog");
    return std::nullopt;
  }
  return std::get<T>(std::move(*a));
}

std::optional<QString> DialogBroker::takeName(const char* what) {
  const std::optional<QStringList> names = takeAs<QStringList>(what);
  // An empty name list counts as cancelled.
  if (!names || names->isEmpty()) return std::nullopt;
  return names->front();
}

int DialogBroker::messageBox(QWidget* owner, const QString& caption, const QString& text, int boxType) {
  const std::vector<int> buttons = boxButtons(boxType);
  // Recorded before any answer is taken, and in normal mode as well.
  shown_.push_back(ShownRecord{ShownKind::MessageBox, caption, text, boxIcon(boxType), buttons, boxDefault(boxType), {}});
  if (testMode()) {
    std::optional<Answer> a = take("message box");
    if (!a) return BOXREPLYCANCEL;
    // A queued cancel acts like Escape: a Yes/No box answers No, although it has no Cancel button.
    if (std::holds_alternative<Cancel>(*a)) return escapeReply(buttons);
    if (!std::holds_alternative<int>(*a)) {
      fail("message box \"" + text.toStdString() + "\" got an answer for another kind of dialog");
      return BOXREPLYCANCEL;
    }
    const int reply = std::get<int>(*a);
    // A queued reply must be one of the buttons on show. Yes for an OK/Cancel box is reported, and
    // the box answers Cancel.
    if (std::find(buttons.begin(), buttons.end(), reply) == buttons.end()) {
      fail(std::string("message box \"") + text.toStdString() + "\" has no button " + replyName(reply));
      return escapeReply(buttons);
    }
    return reply;
  }
  QMessageBox box(owner);
  box.setWindowTitle(caption);
  // Texts come from tables, files and servers too: never read as markup.
  box.setTextFormat(Qt::PlainText);
  box.setText(text);
  switch (boxIcon(boxType)) {
    case BoxIcon::Stop: box.setIcon(QMessageBox::Critical); break;
    case BoxIcon::Question: box.setIcon(QMessageBox::Question); break;
    case BoxIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case BoxIcon::Information: box.setIcon(QMessageBox::Information); break;
    case BoxIcon::None: break;
  }
  std::vector<std::pair<QPushButton*, int>> made;
  const int def = boxDefault(boxType);
  const int esc = escapeReply(buttons);
  for (int reply : buttons) {
    // With one role for all buttons Qt attaches no meaning of its own to them; the reply is found
    // afterwards by comparing button pointers.
    QPushButton* b = box.addButton(buttonText(reply), QMessageBox::ActionRole);
    made.push_back({b, reply});
    if (reply == def) box.setDefaultButton(b);
    // Qt cannot work out an escape button from several action buttons, so it is named here.
    // Otherwise Escape and the close box would do nothing.
    if (reply == esc) box.setEscapeButton(b);
  }
  box.exec();
  for (auto [b, reply] : made) {
    if (box.clickedButton() == b) return reply;
  }
  // Reached when none of the made buttons was clicked; it counts as Escape.
  return esc;
}

// Names and cancel return before build is called. Only a FileDialogWork, or normal mode, goes on
// to the real dialog. realDialog in the result lets saveFile tell a name picked in a dialog from
// one supplied by a test.
DialogBroker::FileAnswer DialogBroker::runFileDialog(const char* what,
                                                     const std::function<std::unique_ptr<QFileDialog>()>& build) {
  FileDialogWork work;
  if (testMode()) {
    std::optional<Answer> a = take(what);
    if (!a || std::holds_alternative<Cancel>(*a)) return {};
    if (std::holds_alternative<QStringList>(*a)) return {std::get<QStringList>(std::move(*a)), false};
    if (!std::holds_alternative<FileDialogWork>(*a)) {
      fail(std::string(what) + " got an answer for another kind of dialog");
      return {};
    }
    work = std::get<FileDialogWork>(std::move(*a));
  }
  std::unique_ptr<QFileDialog> d = build();
  if (work) {
    // The work runs inside the dialog's own loop, as a user would act on the open dialog; a dialog it
    // leaves open is a test fault and is rejected.
    QFileDialog* dialog = d.get();
    // The timer cannot fire until exec() below runs the event loop, so the work finds the dialog
    // open. The lambda keeps the bare pointer what, so callers must pass text that outlives the
    // dialog, as the string literals here do.
    QTimer::singleShot(0, dialog, [this, dialog, work, what] {
      work(*dialog);
      if (dialog->isVisible()) {
        fail(std::string(what) + " was left open by the test");
        dialog->reject();
      }
    });
  }
  // Accepting without a selected file counts as cancelled.
  if (d->exec() != QDialog::Accepted || d->selectedFiles().isEmpty()) return {std::nullopt, true};
  return {d->selectedFiles(), true};
}

std::optional<QStringList> DialogBroker::openFile(const FileRequest& r) {
  shown_.push_back(
      ShownRecord{ShownKind::OpenFile, r.caption, r.initialFile, BoxIcon::None, {}, 0, {}, r.directory, r.filters});
  return runFileDialog("open dialog", [&r] {
           std::unique_ptr<QFileDialog> d = makeFileDialog(r, QFileDialog::AcceptOpen);
           // multiple takes precedence over mustExist: with several files allowed, only existing
           // ones can be chosen.
           d->setFileMode(r.multiple    ? QFileDialog::ExistingFiles
                          : r.mustExist ? QFileDialog::ExistingFile
                                        : QFileDialog::AnyFile);
           return prepared(std::move(d), r);
         })
      .names;
}

std::optional<QString> DialogBroker::saveFile(const FileRequest& r) {
  shown_.push_back(
      ShownRecord{ShownKind::SaveFile, r.caption, r.initialFile, BoxIcon::None, {}, 0, {}, r.directory, r.filters});
  // Any reply but Yes to the overwrite question starts another round with a newly built dialog,
  // set up from the request again. The save record is pushed once, before the loop, while each
  // question adds a message box record.
  for (;;) {
    const FileAnswer answer = runFileDialog("save dialog", [&r] {
      std::unique_ptr<QFileDialog> d = makeFileDialog(r, QFileDialog::AcceptSave);
      d->setFileMode(QFileDialog::AnyFile);
      return prepared(std::move(d), r);
    });
    if (!answer.names || answer.names->isEmpty()) return std::nullopt;
    const QString file = answer.names->front();
    // a test that answers with a name has decided already
    if (!answer.realDialog || !r.confirmOverwrite || !QFileInfo::exists(file)) return file;
    // The flags add up to 4 + 48 + 256 = 308: Yes/No, exclamation mark, second button as default.
    // Enter therefore means No and replaces nothing. In test mode this question takes the next
    // queued answer.
    const int reply = messageBox(r.owner, QStringLiteral("Speichern unter"),
                                 QStringLiteral("%1 ist bereits vorhanden.\nMöchten Sie sie ersetzen?")
                                     .arg(QFileInfo(file).fileName()),
                                 BUTTONYESNO | BOXICONEXCLAMATION | BOXDEFAULTBUTTON2);
    if (reply == BOXREPLYYES) return file;
  }
}

std::optional<QString> DialogBroker::chooseFolder(QWidget* owner, const QString& caption, const QString& start,
                                                  const std::function<void(QFileDialog&)>& prepare) {
  shown_.push_back(ShownRecord{ShownKind::Folder, caption, start, BoxIcon::None, {}, 0, {}, start, {}});
  const FileAnswer answer = runFileDialog("folder dialog", [&] {
    FileRequest r;
    r.owner = owner;
    r.caption = caption;
    r.directory = start;
    r.prepare = prepare;
    std::unique_ptr<QFileDialog> d = makeFileDialog(r, QFileDialog::AcceptOpen);
    d->setFileMode(QFileDialog::Directory);
    d->setOption(QFileDialog::ShowDirsOnly, true);
    // These labels replace the file wording set by makeFileDialog, and the caller's prepare can
    // still change them afterwards.
    d->setLabelText(QFileDialog::FileName, QStringLiteral("Ordner:"));
    d->setLabelText(QFileDialog::Accept, QStringLiteral("&Auswählen"));
    return prepared(std::move(d), r);
  });
  if (!answer.names || answer.names->isEmpty()) return std::nullopt;
  return answer.names->front();
}

std::optional<FontChoice> DialogBroker::chooseFont(QWidget* owner, const FontChoice& start) {
  shown_.push_back(ShownRecord{ShownKind::Font, QStringLiteral("Schriftart"), start.font.FONTNAME(), BoxIcon::None,
                               {}, 0, {}});
  if (testMode()) {
    return takeAs<FontChoice>("font dialog");
  }
  bool ok = false;
  const QFont f = QFontDialog::getFont(&ok, start.font.toQFont(), owner, QStringLiteral("Schriftart"),
                                       QFontDialog::DontUseNativeDialog);
  if (!ok) return std::nullopt;
  // The font dialog has no say in the colour, so the starting colour is handed back unchanged.
  return FontChoice{FONT::fromQFont(f), start.color};
}

bool DialogBroker::choosePrinter(QWidget* owner, QPrinter& printer) {
  shown_.push_back(ShownRecord{ShownKind::Print, QStringLiteral("Drucken"), QString(), BoxIcon::None, {}, 0, {}});
  if (testMode()) {
    const std::optional<QString> file = takeName("print dialog");
    if (!file) return false;
    // No print dialog appears in a test. The format is set explicitly, so the queued name does not
    // need to end in .pdf.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(*file);
    return true;
  }
  QPrintDialog d(&printer, owner);
  d.setWindowTitle(QStringLiteral("Drucken"));
  return d.exec() == QDialog::Accepted;
}

void DialogBroker::runModal(DIALOGWINDOW& dialog) {
  shown_.push_back(ShownRecord{ShownKind::Dialog, dialog.CAPTION(), QString(), BoxIcon::None, {}, 0,
                               dialog.resource().name});
  if (!testMode()) {
    dialog.execModal();
    return;
  }
  std::optional<Answer> a = take("dialog");
  // Without an answer the dialog is not run at all, since nothing would end its loop.
  if (!a) return;
  DialogWork work;
  if (std::holds_alternative<DialogWork>(*a)) {
    work = std::get<DialogWork>(*a);
  } else if (std::holds_alternative<int>(*a)) {
    const int result = std::get<int>(*a);
    // A queued number closes the dialog with that result: queueReply(1) leads to ENDDIALOG(1).
    work = [result](DIALOGWINDOW& d) { d.ENDDIALOG(result); };
  } else if (std::holds_alternative<Cancel>(*a)) {
    // A queued cancel goes through CLOSE, not through ENDDIALOG with a fixed result.
    work = [](DIALOGWINDOW& d) { d.CLOSE(); };
  } else {
    fail("dialog \"" + dialog.resource().name + "\" got an answer for another kind of dialog");
    return;
  }
  // The work runs inside the dialog's own loop, as a user would act on the open dialog. A dialog the
  // work leaves open is a test fault: it is reported and ended, never left waiting.
  std::string name = dialog.resource().name;
  // Capturing dialog by reference relies on execModal() below staying in its loop until the dialog
  // ends. The work and the name are copied into the lambda.
  QTimer::singleShot(0, dialog.context(), [this, &dialog, work, name] {
    work(dialog);
    if (dialog.isRunning()) {
      fail("dialog \"" + name + "\" was left open by the test");
      dialog.ENDDIALOG(0);
    }
  });
  dialog.execModal();
}

}  // namespace mv::platform::gui

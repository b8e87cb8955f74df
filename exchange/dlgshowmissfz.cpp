// The report of the pupils without a report form (see dlgshowmissfz.h).
#include "exchange/dlgshowmissfz.h"

#include <QDialog>
#include <filesystem>

#include "exchange/form_check.h"
#include "platform/os/files.h"
#include "platform/os/nocase.h"
#include "platform/runtime/codepage.h"
#include "printengine/drawn_lists.h"

namespace mv {

// Fills the report field once when the dialog opens, lets the tick box switch the OK button, and
// prints from the field instead of reading the file again, so paper and screen carry the same
// text. The button handlers are bound here by name.
DLGSHOWMISSFZ::DLGSHOWMISSFZ(platform::gui::WINDOW* owner) : DLGSHOWMISSFZ_VO(owner) {
  handle("PSHOK", &DLGSHOWMISSFZ::PSHOK);
  handle("PSHPRINT", &DLGSHOWMISSFZ::PSHPRINT);
  handle("PSHCANCEL", &DLGSHOWMISSFZ::PSHCANCEL);
  if (QDialog* d = dialog()) d->setWindowFlag(Qt::WindowCloseButtonHint, false);
}

void DLGSHOWMISSFZ::POSTINIT() {
  DLGSHOWMISSFZ_VO::POSTINIT();
  const std::filesystem::path file = platform::nativePath(formCheckReportPath());
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    MLTEXT().TEXTVALUE(QString::fromUtf8("Text nicht gefunden!"));
    return;
  }
  const auto bytes = platform::readFileBytes(file);
  if (!bytes) {
    // On failure file_size sets ec and its return value is no real size, so ec decides and the
    // field stays empty.
    const auto size = std::filesystem::file_size(file, ec);
    MLTEXT().TEXTVALUE(QString(ec ? 0 : static_cast<qsizetype>(size), QChar(' ')));
    return;
  }
  MLTEXT().TEXTVALUE(QString::fromStdString(platform::cp1252ToUtf8(bytes.value())));
}

void DLGSHOWMISSFZ::BUTTONCLICK(platform::gui::ControlEvent& event) {
  DLGSHOWMISSFZ_VO::BUTTONCLICK(event);
  if (event.CONTROL() != &CHKREAD()) return;
  if (CHKREAD().CHECKED())
    oDCPSHOK().ENABLE();
  else
    oDCPSHOK().DISABLE();
}

void DLGSHOWMISSFZ::PSHOK() {
  // The button's state is tested again here, so a call that arrives while it is greyed cannot end
  // the dialog.
  if (!oDCPSHOK().ISENABLED()) return;
  ENDDIALOG(1);
}

QStringList DLGSHOWMISSFZ::printLines() const {
  QString text = MLTEXT().TEXTVALUE();
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QStringList lines = text.split(QChar('\n'));
  // "a\r\nb\r\n" splits into "a", "b" and "", and only that last piece goes; blank lines before it
  // are kept. An empty field gives an empty list.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();  // the last line's end
  return lines;
}

void DLGSHOWMISSFZ::PSHPRINT() {
  drawnlists::RPTBITTELESEN sheet(printLines(), QString::fromUtf8("Zeugnisformulare-Zuordnung"));
  sheet.INIT(this, false);
}

}  // namespace mv

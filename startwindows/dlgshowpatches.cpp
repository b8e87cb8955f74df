// The change list viewer (see dlgshowpatches.h).
#include "startwindows/dlgshowpatches.h"

#include <QPlainTextEdit>
#include <QStringDecoder>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/common/utilities.h"
#include "core/settings/globals.h"
#include "platform/os/files.h"
#include "platform/os/nocase.h"
#include "platform/runtime/codepage.h"
#include "printengine/drawn_lists.h"

namespace mv {

namespace gui = platform::gui;

namespace {
// Picks a change list, reads it, works out its encoding and puts the text into a read-only edit.
// POSTINIT makes the first choice by the global LTESSARON, the two radio buttons make the later
// ones through SWITCHTEXT, and both ways end in load, which replaces the whole text. Printing
// takes its lines back from the edit, so it prints whatever was loaded last, even a not-found
// message.
constexpr const char* kProgramList = "BitteLesen.txt";
constexpr const char* kFormsList = "BitteLesenFormulare.txt";
}  // namespace

DLGSHOWPATCHES::DLGSHOWPATCHES(gui::WINDOW* owner) : DLGSHOWPATCHES_VO(owner) {
  handle("PSHPRINT", &DLGSHOWPATCHES::PSHPRINT);
  handle("PSHOK", &DLGSHOWPATCHES::PSHOK);
  MLTEXT().READONLY(true);
  if (QPlainTextEdit* edit = MLTEXT().textEdit()) edit->setLineWrapMode(QPlainTextEdit::NoWrap);
  MLTEXT().BACKGROUND(gui::BRUSH(gui::COLOR(255, 255, 255)));
  MLTEXT().TEXTCOLOR(gui::COLOR(0, 0, 0));
}

void DLGSHOWPATCHES::POSTINIT() {
  DLGSHOWPATCHES_VO::POSTINIT();
  if (!globalLogic(key::LTESSARON)) {
    RBPROGRAMM().PRESSED(true);
    SWITCHTEXT(1);
    return;
  }
  RBPROGRAMM().HIDE();
  RBFORMULAR().HIDE();
  // With LTESSARON set there is one list to show, taken straight from the program folder without a
  // look into the Update folder.
  load(CHECKPATH(globalString(key::CPRGPFAD)) + kProgramList, kProgramList);
}

void DLGSHOWPATCHES::BUTTONCLICK(gui::ControlEvent& event) {
  DLGSHOWPATCHES_VO::BUTTONCLICK(event);
  if (event.CONTROL() == &RBPROGRAMM()) SWITCHTEXT(1);
  else if (event.CONTROL() == &RBFORMULAR()) SWITCHTEXT(2);
}

void DLGSHOWPATCHES::SWITCHTEXT(int mode) {
  const std::string folder = GETROOT(globalString(key::CDATPFAD)) + "Update/";
  const char* name = mode == 1 ? kProgramList : kFormsList;
  // The list an update left in the school's folder; before any update, the one delivered beside the
  // program.
  const std::string delivered = CHECKPATH(globalString(key::CPRGPFAD)) + name;
  // The delivered copy is used only when the school's copy is missing and the delivered one
  // exists. With both missing, the school's path goes to load, which then shows the not-found text
  // with the bare file name.
  load(!platform::fileExists(folder + name) && platform::fileExists(delivered) ? delivered : folder + name, name);
}

void DLGSHOWPATCHES::load(const std::string& file, const std::string& name) {
  if (!platform::fileExists(file)) {
    MLTEXT().TEXTVALUE(QString::fromStdString(name + " nicht gefunden!"));
    return;
  }
  const std::filesystem::path native = platform::nativePath(file);
  const auto bytes = platform::readFileBytes(native);
  if (!bytes) {
    std::error_code ec;
    // The error_code form does not throw; when the size cannot be read either, the text becomes
    // empty.
    const auto size = std::filesystem::file_size(native, ec);
    MLTEXT().TEXTVALUE(QString(ec ? 0 : static_cast<qsizetype>(size), QChar(' ')));
    return;
  }
  // Code page 1252 as the lists come; a list already written in UTF-8 is taken as it is.
  const std::string& raw = bytes.value();
  const QByteArray data(raw.data(), static_cast<qsizetype>(raw.size()));
  const bool ascii = std::all_of(raw.begin(), raw.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  QStringDecoder utf8(QStringDecoder::Utf8);
  // The decoding has to run before hasError is asked. An "ä" stored as the single byte E4 before a
  // plain letter is not valid UTF-8, so the list is read as code page 1252; stored as C3 A4 it
  // decodes without error and is kept. Pure ASCII reads the same both ways.
  const QString asUtf8 = utf8(data);
  if (!ascii && !utf8.hasError())
    MLTEXT().TEXTVALUE(asUtf8);
  else
    MLTEXT().TEXTVALUE(QString::fromStdString(platform::cp1252ToUtf8(raw)));
}

QStringList DLGSHOWPATCHES::printLines() const {
  QString text = MLTEXT().TEXTVALUE();
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QStringList lines = text.split(QChar('\n'));
  // "a\r\nb\r\n" splits into "a", "b" and "", and dropping the last leaves two lines. Just one
  // empty entry goes, so further blank lines at the end are kept, and an empty text gives an empty
  // list.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();  // the last line's end
  return lines;
}

void DLGSHOWPATCHES::PSHPRINT() {
  drawnlists::RPTBITTELESEN sheet(printLines(), QString::fromUtf8("BitteLesen-Datei"));
  sheet.INIT(this, false);
}

void DLGSHOWPATCHES::PSHOK() { ENDDIALOG(); }

}  // namespace mv

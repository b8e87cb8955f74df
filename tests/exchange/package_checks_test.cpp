// Before a package: the report-form check and its report (Windows-1252, CR LF), the report dialog
// DLGSHOWMISSFZ with its tick, print and results, the password dialog DLGPWEINGABE with its "&OK" rule,
// help and results, both from their resources and through the program's registration; and the text
// kinds of a transfer text table (GETFAECHER), which leaves its folder as it was.
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

#include "controls/dlgprogress.h"
#include "exchange/dlgpweingabe.h"
#include "exchange/dlgshowmissfz.h"
#include "exchange/form_check.h"
#include "exchange/transfer_texts.h"
#include "exchange_fixture.h"
#include "platform/gui/help_display.h"
#include "platform/runtime/codepage.h"
#include "tests/support/outside_tool.h"
#include "tests/support/typing.h"

namespace mv::testing {
namespace {

namespace gui = platform::gui;
using gui::testing::BoxScript;

// Sends key presses straight to the line edit inside the control. sendEvent is synchronous, so the
// control has handled each key before the next one goes out. With times = 4, "abcd" passes through
// "abc", "ab" and "a" before it is empty, which the "&OK" rule treats differently from a field
// cleared by one key.
void backspace(gui::SINGLELINEEDIT& edit, int times = 1) {
  for (int i = 0; i < times; ++i) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(edit.lineEdit(), &press);
  }
}

// Selects the whole entry and deletes it with one key, as a user clears a field.
void emptyAtOnce(gui::SINGLELINEEDIT& edit) {
  // Ctrl+A marks the whole entry, so the single Backspace that follows changes the text once, from
  // full to empty, with no shorter text in between.
  QKeyEvent select(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
  QApplication::sendEvent(edit.lineEdit(), &select);
  backspace(edit);
  // A failed ASSERT leaves this helper only; the calling test runs on with the field as it is.
  ASSERT_TRUE(edit.lineEdit()->text().isEmpty());
}

// One control of a dialog resource as the dialog's description gives it.
struct ControlRow {
  // A row without a tooltip still makes a claim: the default "" is compared with the resource's
  // description, so an unexpected tooltip fails.
  int id;
  const char* name;
  platform::gui::ControlKind kind;
  const char* text;
  const char* tooltip = "";
};
// Checks the number of controls before the rows, so a control that the resource has and the table
// lacks is noticed too. Controls are looked up by id, so the order of the rows does not matter.
void expectControls(const platform::gui::DialogResource& r, const std::vector<ControlRow>& rows) {
  EXPECT_EQ(r.controls.size(), rows.size());
  for (const ControlRow& c : rows) {
    SCOPED_TRACE(c.name);
    const platform::gui::ControlResource* found = r.find(c.id);
    // Guards the reads below against a missing control. It ends the helper, so the rows after the
    // missing one are not checked.
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->name, c.name);
    EXPECT_EQ(found->kind, c.kind);
    EXPECT_EQ(found->text, c.text);
    EXPECT_EQ(found->description, c.tooltip);
  }
}

// A pupil of the check: class id, form id, marked deleted.
struct Pupil {
  // In the tests class 100 is 5a, class 200 is 6b and 999 is a class the school does not have;
  // form 0 stands for a pupil without a form.
  int classId;
  int form;
  bool deleted = false;
};

// The 23 fixed lines of the report, compared after its bytes are converted to UTF-8. Blank lines
// hold one space, and the space after "indem Sie" belongs to the text. A line added or removed
// here also shifts the fixed indexes 23, 24 and 25 in reportTail().
const char* const kReportHead[] = {
    "================================================================================",
    "Achtung!",
    "Bei den unten aufgeführten Klassen wurde festgestellt, dass entweder der ganzen",
    "Klasse oder einzelnen Schülern in diesen Klassen noch KEIN Zeugnisformular zu-",
    "geordnet wurde.",
    "Um einen ordnungsgemäßen Betrieb von Merovista und Tessaron zu gewährleisten",
    "ist es zwingend notwendig, jedem Schüler einer Klasse ein Zeugnisformular",
    "zuzuordnen!",
    " ",
    "Falls Sie Klassen in Merovista eingelesen haben, für die KEIN Zeugnis erstellt",
    "werden soll, empfehlen wir, diese Klassen unter dem Menüpunkt",
    "<Bearbeiten - Klassen - Klasse löschen> zu löschen, bevor Sie mit der Erstellung",
    "von Tessaron fortfahren.",
    " ",
    "Nachfolgend können Sie mit der Erstellung von Tessaron fortfahren, indem Sie ",
    "explizit bestätigen, sich eventueller Fehlfunktionen beim Zeugnisausdruck der",
    "unten aufgeführten Klassen bewusst zu sein.",
    " ",
    "Dazu gehören:",
    "- KEIN Zeugnisdruck in Tessaron möglich.",
    "- KEIN Zeugnisdruck nach dem Rücklesen der Daten von Tessaron in Merovista möglich,",
    "  ohne dass in Merovista ein Zeugnisformular NACH dem Einlesen zugeordnet wird.",
    "================================================================================",
};

class PackageChecks : public ExchangeTest {
 protected:
  // The progress hook and the help viewer outlive a test, and the tests' lambdas capture local
  // vectors by reference. Both are therefore cleared before another test can call them.
  void TearDown() override {
    setFormCheckProgressHookForTesting({});
    gui::setHelpViewer(nullptr);
    ExchangeTest::TearDown();
  }
  // Replaces the pupils of the school with the list, in its order, since the report depends on the
  // order of the records. Barcodes count up from 5001, so the third pupil gets 5003.
  void pupils(const std::vector<Pupil>& list) {
    DBSCHUELER_VO s(Usual(data("Schueler.dbf")), Usual(false));
    ASSERT_TRUE(s.USED());
    ASSERT_TRUE(s.ZAP());
    int n = 0;
    for (const Pupil& p : list) {
      ASSERT_TRUE(s.APPEND());
      s.BARCODE(std::to_string(5000 + ++n));
      s.ID_KLASSE(p.classId);
      s.ID_FORM(p.form);
      if (p.deleted) {
        // The record stays in the table and is only marked, so the check really meets it and has
        // to pass over it.
        ASSERT_TRUE(s.DELETE());
      }
    }
    // Closed here so that the check under test starts with its own opening of the table.
    s.CLOSE();
  }
  // The report's lines after the head and the date line (CR LF split off), the bytes as UTF-8.
  std::vector<std::string> reportTail(std::string* whole = nullptr) {
    // The file is read as raw bytes and then converted, so a report written in another encoding
    // would not match the UTF-8 literals of this file.
    const std::string bytes = readFile(platform::nativePath(formCheckReportPath()));
    const std::string text = platform::cp1252ToUtf8(bytes);
    // Handed out before the text is split, so a caller can compare the full text even if a line
    // check below fails.
    if (whole) *whole = text;
    std::vector<std::string> lines;
    // Each round takes the text up to the next CR LF and continues two bytes later. A last line
    // without CR LF fails the expectation and must leave the loop, because npos cannot serve as
    // the next position.
    for (size_t at = 0; at < text.size();) {
      const size_t end = text.find("\r\n", at);
      EXPECT_NE(end, std::string::npos) << "every line ends in CR LF";
      if (end == std::string::npos) break;
      lines.push_back(text.substr(at, end - at));
      at = end + 2;
    }
    // The shortest valid report has 26 lines: 23 of the head, the date line, a blank line and the
    // closing blank line. The early return keeps the fixed indexes below inside the vector.
    EXPECT_GE(lines.size(), 26u);
    if (lines.size() < 26) return {};
    for (size_t i = 0; i < 23; ++i) EXPECT_EQ(lines[i], kReportHead[i]) << "line " << i + 1;
    // The time of the run varies, so only its form is checked: dd.mm.20yy, three spaces, hh:mm:ss.
    EXPECT_TRUE(QRegularExpression("^Ausgeführt am: \\d\\d\\.\\d\\d\\.20\\d\\d   \\d\\d:\\d\\d:\\d\\d$")
                    .match(QString::fromStdString(lines[23]))
                    .hasMatch())
        << lines[23];
    EXPECT_EQ(lines[24], " ");
    // Index 25 is the first line after the head (0 to 22), the date (23) and the blank line (24).
    // For one class 5a the result is its padded name and the closing " ".
    return {lines.begin() + 25, lines.end()};
  }
  // Pads a class name with blanks to 14 characters: "5a" gets twelve. The name may have at most 14
  // characters, since the subtraction is unsigned.
  static std::string klasse(const std::string& name) { return name + std::string(14 - name.size(), ' '); }
};

// The expected lines follow one rule: a class is written when its name differs from the last one
// written, starting from an empty name. So 5a, 5a, 6b, 5a gives three lines, an unknown class at
// the start gives none, and one between two pupils of 5a gives an empty line and 5a again. A pupil
// with a form or a deleted pupil does not interrupt the run.
TEST_F(PackageChecks, TheReportNamesTheClassesOfPupilsWithoutAForm) {
  struct Case {
    const char* what;
    std::vector<Pupil> pupils;
    bool result;
    std::vector<std::string> classLines;  // then the closing blank line
  } cases[] = {
      {"every pupil has a form", {{100, 41}, {100, 41}, {200, 42}}, true, {}},
      {"no pupils", {}, true, {}},
      {"5a, 5a, 6b, 5a", {{100, 0}, {100, 0}, {200, 0}, {100, 0}}, false, {klasse("5a"), klasse("6b"), klasse("5a")}},
      {"forms between", {{100, 0}, {200, 42}, {100, 0}, {200, 0}}, false, {klasse("5a"), klasse("6b")}},
      {"an unknown class first writes nothing", {{999, 0}, {100, 41}}, false, {}},
      {"an unknown class between", {{100, 0}, {999, 0}, {100, 0}}, false, {klasse("5a"), "", klasse("5a")}},
      {"a deleted pupil is skipped", {{100, 0, true}, {200, 42}}, true, {}},
      {"a deleted pupil between", {{100, 0}, {200, 0, true}, {100, 0}}, false, {klasse("5a")}},
  };
  // The cases share one report path, so an exact match of the tail also shows that a run replaces
  // the report of the run before it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pupils(c.pupils);
    EXPECT_EQ(FORMULAREZUGEORDNET(), c.result);
    // The closing blank line is expected in the cases with result true as well: the report is
    // written even when no class has to be named.
    std::vector<std::string> expected = c.classLines;
    expected.push_back(" ");
    EXPECT_EQ(reportTail(), expected);
  }
}

// Checks the encoding twice, once with the program's own conversion and once with outside tools,
// so an error shared by writing and reading inside the program cannot hide.
TEST_F(PackageChecks, TheReportIsWindows1252WithCrLfAndTheProgressBoxRunsWithoutCancel) {
  MV_REQUIRE_TOOL(!programOnPath("iconv").empty(), "iconv");
  MV_REQUIRE_TOOL(!programOnPath("file").empty(), "file");
  // The pupil with a form stands in the middle, so the progress hook has to run for a record that
  // adds nothing to the report.
  pupils({{100, 0}, {200, 42}, {200, 0}});
  std::vector<std::string> seen;
  // Turns each call into one string: record number, total, caption and feedback text, with " |
  // cancel" added if the cancel button is enabled. The expected strings lack that ending, which is
  // how the test proves that the run cannot be cancelled.
  setFormCheckProgressHookForTesting([&seen](DLGPROGRESS& box, uint64_t record) {
    seen.push_back(std::to_string(record) + "/" + std::to_string(box.COUNT()) + " " + box.CAPTION().toStdString() + " | " +
                   box.TXTFEEDBACK().CAPTION().toStdString() + (box.oDCPSHCANCEL().ISENABLED() ? " | cancel" : ""));
  });
  EXPECT_FALSE(FORMULAREZUGEORDNET());
  // One call for each of the three records, counted from 1, and the last one reaches the total.
  EXPECT_EQ(seen, (std::vector<std::string>{"1/3 Überprüfung läuft... | Bitte warten...",
                                            "2/3 Überprüfung läuft... | Bitte warten...",
                                            "3/3 Überprüfung läuft... | Bitte warten..."}));
  const std::string path = platform::nativePath(formCheckReportPath()).string();
  EXPECT_EQ(path, folder_.withSep() + "Überprüfung_Formularzuordnung.txt");
  const std::string bytes = readFile(path);
  // In Windows-1252 ü is the single byte FC, while UTF-8 would need C3 BC. The hex escape ends
  // before "h" because that is not a hex digit.
  EXPECT_NE(bytes.find("aufgef\xFChrten"), std::string::npos) << "ü is one byte";
  EXPECT_NE(bytes.find("ordnungsgem\xE4\xDF"), std::string::npos);
  // iconv fails on a byte that Windows-1252 does not define, so success covers the whole file and
  // not just the words searched for.
  EXPECT_TRUE(commandSucceeds("iconv -f CP1252 -t UTF-8 '" + path + "' > /dev/null"));
  const std::string converted = commandOutput("iconv -f CP1252 -t UTF-8 '" + path + "'");
  EXPECT_NE(converted.find("Bei den unten aufgeführten Klassen"), std::string::npos);
  EXPECT_NE(commandOutput("file -b '" + path + "'").find("CRLF line terminators"), std::string::npos);
  std::string whole;
  EXPECT_EQ(reportTail(&whole), (std::vector<std::string>{klasse("5a"), klasse("6b"), " "}));
  // The program's conversion and the one by iconv must agree on the full text.
  EXPECT_EQ(whole, converted);
}

TEST_F(PackageChecks, TheReportDialogFromItsResource) {
  const gui::DialogResource& r = DLGSHOWMISSFZ_VO::RESOURCE();
  EXPECT_EQ(r.caption, "Überprüfung der Zeugnisformulare-Zuordnung");
  // The tick box and the "Nein" button are part of the layout because "Ja" depends on the first
  // and the second is the other way out of the dialog.
  expectControls(r, {
      {100, "PSHOK", gui::ControlKind::PushButton, "Ja"},
      {101, "MLTEXT", gui::ControlKind::MultiLineEdit, ""},
      {102, "PSHPRINT", gui::ControlKind::PushButton, "Text drucken"},
      {103, "FIXEDTEXT1", gui::ControlKind::FixedText, "Bitte beachten!"},
      {104, "FIXEDTEXT2", gui::ControlKind::FixedText, "Wollen Sie trotz der fehlenden Zuordnungen Tessaron erzeugen?"},
      {105, "PSHCANCEL", gui::ControlKind::PushButton, "Nein"},
      {106, "CHKREAD", gui::ControlKind::CheckBox, "Text gelesen und verstanden"},
  });
  // Fonts and colours are not part of ControlRow, so the title and the question are checked
  // separately.
  const gui::ControlResource& title = *r.find(103);
  EXPECT_EQ(title.font.face, "Microsoft Sans Serif");
  EXPECT_EQ(title.font.points, 16);
  EXPECT_TRUE(title.font.bold);
  ASSERT_TRUE(title.textColor);
  EXPECT_EQ(r.find(104)->font.points, 10);
  EXPECT_EQ(r.find(104)->font.face, "Microsoft Sans Serif");
  EXPECT_FALSE(r.find(104)->font.bold);

  // Built without being shown: the values below must be in place after construction, before SHOW
  // runs.
  DLGSHOWMISSFZ dialog(nullptr);
  EXPECT_EQ(dialog.FIXEDTEXT1().TEXTCOLOR(), gui::COLOR(255, 0, 0));
  EXPECT_FALSE(dialog.oDCPSHOK().ISENABLED()) << "disabled in the resource";
  EXPECT_TRUE(dialog.MLTEXT().READONLY());
  // Without a close button in the frame, the user has to answer with one of the two buttons.
  EXPECT_FALSE(dialog.dialog()->windowFlags() & Qt::WindowCloseButtonHint);
}

// Runs the dialog twice, once for each answer. Printing is done in the first round only, because
// both rounds would write the same PDF.
TEST_F(PackageChecks, TheReportDialogIsAnsweredOnlyAfterTheTickAndPrintsItsLines) {
  MV_REQUIRE_TOOL(!programOnPath("pdftotext").empty(), "pdftotext");
  pupils({{100, 0}, {200, 0}});
  ASSERT_FALSE(FORMULAREZUGEORDNET());
  // Read once before the dialogs open, so it is also the reference for what each of them shows.
  const std::string report = platform::cp1252ToUtf8(readFile(platform::nativePath(formCheckReportPath())));
  WINSHELL shell(ShellMode::Admin);
  // The dialog is made through its registered name, as the program does it. A missing or
  // misspelled registration fails here and not in the middle of the test.
  const OwnedWindowFactory* factory = CommandRegistry::instance().windowClass(Symbol("DLGSHOWMISSFZ"));
  ASSERT_NE(factory, nullptr);
  const fs::path pdf = folder_.path() / "zuordnung.pdf";
  for (const int answer : {1, 0}) {
    SCOPED_TRACE(answer);
    std::unique_ptr<gui::WINDOW> made = (*factory)(shell, shell, Usual());
    auto* dialog = dynamic_cast<DLGSHOWMISSFZ*>(made.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->OWNER(), &shell);
    BoxScript script;
    // The handler is queued before SHOW, which returns only when the dialog has ended. The checks
    // that need an open dialog therefore sit inside the handler.
    script.dialog([&](gui::DIALOGWINDOW& d) {
      auto& w = dynamic_cast<DLGSHOWMISSFZ&>(d);
      QString shown = w.MLTEXT().TEXTVALUE();
      // Line ends are reduced to LF on both sides, so the comparison is about the text and not
      // about how the edit control stores its lines.
      shown.replace("\r\n", "\n");
      EXPECT_EQ(shown, QString::fromStdString(report).replace("\r\n", "\n"));
      // "Ja" follows the tick both ways; a click on the greyed button does nothing.
      EXPECT_FALSE(w.oDCPSHOK().ISENABLED());
      // Calls the dialog's method directly and not through the button, so a greyed button alone
      // would not stop it.
      w.PSHOK();
      EXPECT_TRUE(w.isRunning());
      w.CHKREAD().CLICK();
      EXPECT_TRUE(w.oDCPSHOK().ISENABLED());
      // The second click takes the tick away again; the third one below leaves the box ticked for
      // the rest of the handler.
      w.CHKREAD().CLICK();
      EXPECT_FALSE(w.oDCPSHOK().ISENABLED());
      w.CHKREAD().CLICK();
      // The window does not close otherwise.
      w.CLOSE();
      // CLOSE is refused even though the box is ticked at this point; the tick enables "Ja" and no
      // other way out.
      EXPECT_TRUE(w.isRunning());
      if (answer == 1) {
        // A second script inside the handler answers the file dialog of the print with the PDF
        // path, and its own list shows that printing opened exactly one box.
        BoxScript print;
        print.files({QString::fromStdString(pdf.string())});
        w.oDCPSHPRINT().CLICK();
        ASSERT_EQ(print.shown().size(), 1u);
        EXPECT_EQ(print.shown()[0].kind, gui::ShownKind::Print);
        EXPECT_TRUE(w.isRunning()) << "the dialog stays open";
        saveScreenshot(w.widget(), "exchange_dlgshowmissfz");
        w.oDCPSHOK().CLICK();
      } else {
        w.oDCPSHCANCEL().CLICK();
      }
    });
    dialog->SHOW();
    // "Ja" gives 1 and "Nein" gives 0.
    EXPECT_EQ(dialog->RESULT(), answer);
  }
  const std::string printed = pdfText(pdf);
  // This title does not occur in the report text, so the print adds it as a heading of its own.
  EXPECT_NE(printed.find("Zeugnisformulare-Zuordnung Merovista"), std::string::npos);
  for (const char* line : {"Bei den unten aufgeführten Klassen wurde festgestellt, dass entweder der ganzen",
                           "<Bearbeiten - Klassen - Klasse löschen> zu löschen, bevor Sie mit der Erstellung", "5a", "6b"})
    EXPECT_NE(printed.find(line), std::string::npos) << line;
}

// A missing report must not prevent the dialog from opening: a message takes the place of the
// text, on the screen and in the print.
TEST_F(PackageChecks, TheReportDialogWithoutAReport) {
  platform::DBSERVER::closeAll();
  // Removing a file that does not exist is no error, so the test does not depend on an earlier
  // report.
  fs::remove(platform::nativePath(formCheckReportPath()));
  {
    DLGSHOWMISSFZ dialog(nullptr);
    BoxScript script;
    script.dialog([](gui::DIALOGWINDOW& d) {
      auto& w = dynamic_cast<DLGSHOWMISSFZ&>(d);
      EXPECT_EQ(w.MLTEXT().TEXTVALUE(), "Text nicht gefunden!");
      // The lines for printing come from the same replacement text, so a print would not be empty.
      EXPECT_EQ(w.printLines(), QStringList{"Text nicht gefunden!"});
      w.oDCPSHCANCEL().CLICK();
    });
    dialog.SHOW();
    EXPECT_EQ(dialog.RESULT(), 0);
  }
}

TEST_F(PackageChecks, TheReportDialogWithAnUnreadableReport) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads a file without read rights";
  // "zwölf Bytes" has 11 characters but 12 bytes in UTF-8, because ö takes two. The number matters
  // for the text expected below.
  writeFile(platform::nativePath(formCheckReportPath()), "zwölf Bytes");
  ::chmod(platform::nativePath(formCheckReportPath()).c_str(), 0);
  DLGSHOWMISSFZ dialog(nullptr);
  BoxScript script;
  script.dialog([](gui::DIALOGWINDOW& d) {
    // The length of a file can be had without read rights, its content cannot. The dialog then
    // shows as many blanks as the file has bytes, here 12.
    EXPECT_EQ(dynamic_cast<DLGSHOWMISSFZ&>(d).MLTEXT().TEXTVALUE(), QString(12, ' '));
    dynamic_cast<DLGSHOWMISSFZ&>(d).oDCPSHCANCEL().CLICK();
  });
  dialog.SHOW();
}

TEST_F(PackageChecks, ThePasswordDialogFromItsResource) {
  const gui::DialogResource& r = DLGPWEINGABE_VO::RESOURCE();
  EXPECT_EQ(r.caption, "Passwort für Tessaron");
  // The two labels state the limits of 4 and 10 characters. The upper one is held by the text
  // limit checked below, the lower one by the rule for "&OK".
  expectControls(r, {
      {100, "FRM1", gui::ControlKind::GroupBox, ""},
      {101, "SLEPWNEU", gui::ControlKind::SingleLineEdit, "", "Eingabe des Passwortes für Tessaron"},
      {102, "SLEPWNEU2", gui::ControlKind::SingleLineEdit, "", "Zweite Eingabe des Passwortes für Tessaron"},
      {103, "TXT2", gui::ControlKind::FixedText, "Passwort für Tessaron"},
      {104, "TXT3", gui::ControlKind::FixedText, "2. Eingabe"},
      {105, "PSHOK", gui::ControlKind::PushButton, "&OK", "Passwort für Tessaron übernehmen"},
      {106, "PSHCANCEL", gui::ControlKind::PushButton, "&Abbruch", "Aktion abbrechen"},
      {107, "TXT4", gui::ControlKind::FixedText, "Minimal-Länge: 4 Zeichen"},
      {108, "TXT5", gui::ControlKind::FixedText, "Maximal-Länge: 10 Zeichen"},
      {109, "PSHHELP", gui::ControlKind::PushButton, "&Hilfe", "Hilfe aufrufen"},
  });
  DLGPWEINGABE dialog(nullptr);
  EXPECT_EQ(dialog.SLEPWNEU().TEXTLIMIT(), 10);
  EXPECT_EQ(dialog.SLEPWNEU2().TEXTLIMIT(), 10);
  // Both fields hide what is typed, so a typing error shows only through the comparison of the two
  // entries.
  EXPECT_EQ(dialog.SLEPWNEU().lineEdit()->echoMode(), QLineEdit::Password);
  EXPECT_EQ(dialog.SLEPWNEU2().lineEdit()->echoMode(), QLineEdit::Password);
  EXPECT_FALSE(dialog.oDCPSHOK().ISENABLED());
  EXPECT_FALSE(dialog.dialog()->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_EQ(dialog.OWNER(), nullptr);
}

// Enter in the second field confirms the password once "&OK" is enabled, and does nothing before.
TEST_F(PackageChecks, EnterConfirmsThePasswordDialog) {
  // The second round leaves out the last character of the repeated entry, so "&OK" stays disabled
  // and Enter must have no effect.
  for (const bool equal : {true, false}) {
    SCOPED_TRACE(equal);
    DLGPWEINGABE dialog(nullptr);
    ASSERT_NE(dialog.DEFAULTBUTTON(), nullptr);
    EXPECT_EQ(dialog.DEFAULTBUTTON()->NAMESYM(), platform::Symbol("PSHOK"));
    BoxScript script;
    bool open = false;
    script.dialog([&](gui::DIALOGWINDOW& d) {
      auto& pw = dynamic_cast<DLGPWEINGABE&>(d);
      typeInto(pw.SLEPWNEU(), "Herbst26");
      typeInto(pw.SLEPWNEU2(), equal ? "Herbst26" : "Herbst2");
      // Enter is pressed in the second field, where the user is after typing the password twice.
      pw.SLEPWNEU2().lineEdit()->setFocus();
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QApplication::sendEvent(pw.SLEPWNEU2().lineEdit(), &press);
      // Recorded inside the handler, because after SHOW the dialog is closed in both rounds. The
      // dialog pointer is tested first, since it may be gone once Enter has ended the dialog.
      open = d.dialog() && d.dialog()->isVisible();
      // Needed in the round with unequal entries: without it nothing would end the dialog.
      if (open) pw.oDCPSHCANCEL().CLICK();
    });
    dialog.SHOW();
    EXPECT_EQ(open, !equal);
    // Cancelling gives 2 here and not 0 as in the report dialog, so a caller cannot treat the two
    // results alike.
    EXPECT_EQ(dialog.RESULT(), equal ? 1 : 2);
    if (equal) {
      // The password comes back padded with blanks to the 10 characters of the field: "Herbst26"
      // and two blanks.
      EXPECT_EQ(dialog.PASSWORT(), "Herbst26  ");
    }
  }
}

// The entries must be equal in every character, upper and lower case included, and must have at
// least four characters without outer blanks. "  ab  " is six characters long but counts as two
// and fails, while " abcd " passes.
TEST_F(PackageChecks, OkOnlyWhileBothEntriesAreEqualAndFourCharactersTrimmed) {
  struct Case {
    const char* first;
    const char* second;
    bool ok;
  } cases[] = {
      {"abc", "abc", false},   {"abcd", "abcd", true},        {"abcd", "abce", false},     {"Abcd", "abcd", false},
      {"  ab  ", "  ab  ", false}, {" abcd ", " abcd ", true}, {"abcdefghij", "abcdefghij", true},
      {"abcd", "", false},     {"", "abcd", false},           {"    ", "    ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + "|" + c.second);
    // A new dialog for each case, so the state of the button comes from these two entries alone.
    DLGPWEINGABE dialog(nullptr);
    typeInto(dialog.SLEPWNEU(), c.first);
    typeInto(dialog.SLEPWNEU2(), c.second);
    EXPECT_EQ(dialog.oDCPSHOK().ISENABLED(), c.ok);
  }
  // Each change that breaks the rule greys "&OK" again; a field emptied at once keeps its state.
  DLGPWEINGABE dialog(nullptr);
  // From here one dialog is kept through all the steps, because the rule for emptied fields
  // depends on the state the button had before.
  typeInto(dialog.SLEPWNEU(), "abcd");
  typeInto(dialog.SLEPWNEU2(), "abcd");
  ASSERT_TRUE(dialog.oDCPSHOK().ISENABLED());
  // Each step builds on the entries the one before it left, so steps cannot be moved or dropped
  // singly. Deleting "abcd" key by key greys the button at "abc". Emptying it at once leaves the
  // button as it was: enabled in one step, greyed in another.
  struct Step {
    const char* what;
    std::function<void()> change;
    bool ok;
  } steps[] = {
      {"last character of the second changed", [&] { backspace(dialog.SLEPWNEU2()); typeInto(dialog.SLEPWNEU2(), "e"); }, false},
      {"put back", [&] { backspace(dialog.SLEPWNEU2()); typeInto(dialog.SLEPWNEU2(), "d"); }, true},
      {"first changed", [&] { typeInto(dialog.SLEPWNEU(), "x"); }, false},
      {"first put back", [&] { backspace(dialog.SLEPWNEU()); }, true},
      {"second emptied key by key", [&] { backspace(dialog.SLEPWNEU2(), 4); }, false},
      {"second typed again", [&] { typeInto(dialog.SLEPWNEU2(), "abcd"); }, true},
      {"second emptied at once", [&] { emptyAtOnce(dialog.SLEPWNEU2()); }, true},
      {"second typed again", [&] { typeInto(dialog.SLEPWNEU2(), "abcd"); }, true},
      {"first changed", [&] { typeInto(dialog.SLEPWNEU(), "x"); }, false},
      {"first emptied at once while greyed", [&] { emptyAtOnce(dialog.SLEPWNEU()); }, false},
      {"first typed again", [&] { typeInto(dialog.SLEPWNEU(), "abcd"); }, true},
      {"first emptied at once", [&] { emptyAtOnce(dialog.SLEPWNEU()); }, true},
  };
  // After the last step the first field is empty, the second holds "abcd" and "&OK" is still
  // enabled. That is the state the final part of the test needs.
  for (const Step& s : steps) {
    s.change();
    EXPECT_EQ(dialog.oDCPSHOK().ISENABLED(), s.ok) << s.what;
  }
  // "&OK" with the first entry empty gives no password: the dialog stays open and the button greys.
  BoxScript script;
  bool open = false;
  script.dialog([&](gui::DIALOGWINDOW& d) {
    auto& pw = dynamic_cast<DLGPWEINGABE&>(d);
    // The enabled button is clicked with an empty first entry, so the handler has to check the
    // entries again and cannot rely on the button's state.
    pw.oDCPSHOK().CLICK();
    open = d.dialog() && d.dialog()->isVisible();
    EXPECT_FALSE(pw.oDCPSHOK().ISENABLED());
    // The dialog has refused "&OK", so it is ended by cancelling, which accounts for the result 2.
    if (open) pw.oDCPSHCANCEL().CLICK();
  });
  dialog.SHOW();
  EXPECT_TRUE(open);
  EXPECT_EQ(dialog.RESULT(), 2);
}

TEST_F(PackageChecks, ThePasswordDialogThroughTheRegistrationItsResultsAndHelp) {
  std::vector<std::string> help;
  // Replaces the help display by a recorder and reports success, so no viewer opens. TearDown
  // removes it, since it refers to the local vector.
  gui::setHelpViewer([&help](const gui::HelpRequest& r) {
    help.push_back(r.file + " " + r.topic + (r.html ? " html" : ""));
    return platform::Status::ok();
  });
  // Puts the help file where the recorded request is expected to point.
  writeFile(folder_.path() / "Merovista.chm", "Hilfe");
  WINSHELL shell(ShellMode::Admin);
  const OwnedWindowFactory* factory = CommandRegistry::instance().windowClass(Symbol("DLGPWEINGABE"));
  ASSERT_NE(factory, nullptr);
  struct Case {
    // Both rows expect the same padded password. Cancelling does not clear PASSWORT, so a caller
    // must look at RESULT first.
    bool ok;
    int result;
    const char* password;
  } cases[] = {{true, 1, "abcd      "}, {false, 2, "abcd      "}};
  for (const Case& c : cases) {
    std::unique_ptr<gui::WINDOW> made = (*factory)(shell, shell, Usual());
    auto* dialog = dynamic_cast<DLGPWEINGABE*>(made.get());
    ASSERT_NE(dialog, nullptr);
    // The factory receives the shell as for the report dialog, but this dialog is expected without
    // an owner.
    EXPECT_EQ(dialog->OWNER(), nullptr) << "made without owner";
    BoxScript script;
    script.dialog([&](gui::DIALOGWINDOW& d) {
      auto& w = dynamic_cast<DLGPWEINGABE&>(d);
      w.PSHOK();  // greyed: nothing
      EXPECT_TRUE(w.isRunning());
      typeInto(w.SLEPWNEU(), "abcd");
      typeInto(w.SLEPWNEU2(), "abcd");
      // Help is asked for while the dialog runs, and the dialog must still accept its buttons
      // afterwards.
      w.oDCPSHHELP().CLICK();
      w.CLOSE();
      EXPECT_TRUE(w.isRunning()) << "no close";
      if (c.ok) {
        saveScreenshot(w.widget(), "exchange_dlgpweingabe");
        w.oDCPSHOK().CLICK();
      } else {
        w.oDCPSHCANCEL().CLICK();
      }
    });
    dialog->SHOW();
    EXPECT_EQ(dialog->RESULT(), c.result);
    EXPECT_EQ(dialog->PASSWORT(), c.password);
  }
  // One request for each of the two rounds, both with the same file, topic and HTML mark.
  EXPECT_EQ(help, (std::vector<std::string>(2, folder_.withSep() + "Merovista.chm Tessaron-Passwort html")));
}

// ---- text kinds of a transfer text table ----

class TransferTextKinds : public ExchangeTest {
 protected:
  void SetUp() override {
    ExchangeTest::SetUp();
    // The names of the kinds come from this table. Id 99 is left out on purpose and 40 is present,
    // so a deleted text of kind 40 would show up by its name.
    DBFAECHERKANON_VO canon(Usual(data("FaecherKanon.dbf")), Usual(false));
    ASSERT_TRUE(canon.USED());
    for (const auto& [id, name] : std::vector<std::pair<int, std::string>>{
             {3, "Deutsch"}, {7, "Mathematik"}, {12, "Sachunterricht"}, {40, "Religion"}}) {
      ASSERT_TRUE(canon.APPEND());
      canon.ID_FACH(id);
      canon.BEZEICH(name);
    }
    canon.CLOSE();
  }
  // "Verbal_Trans.dbf" with its memo file in folder: one text per id, (id, deleted).
  static void transfer(const std::string& folder, const std::vector<std::pair<int, bool>>& texts) {
    const std::string file = folder + "Verbal_Trans.dbf";
    // The memo field makes the table engine create the .fpt file beside the table; the tests
    // remove and compare both.
    ASSERT_TRUE(DBSERVER::DBCREATE(file, {{"BARCODE", 'C', 8, 0, ""}, {"ID_FACH", 'N', 8, 0, ""}, {"INHALT", 'M', 10, 0, ""}}));
    DBSERVER t(file, false);
    ASSERT_TRUE(t.USED());
    for (const auto& [id, deleted] : texts) {
      ASSERT_TRUE(t.APPEND());
      // One barcode serves for all the texts, since the kinds depend on the subject ids and not on
      // the pupils.
      ASSERT_TRUE(t.FIELDPUT("BARCODE", Usual("1001")));
      ASSERT_TRUE(t.FIELDPUT("ID_FACH", Usual(int64_t{id})));
      ASSERT_TRUE(t.FIELDPUT("INHALT", Usual("{\\rtf1 Text}")));
      if (deleted) {
        ASSERT_TRUE(t.DELETE());
      }
    }
    // Closed before the caller takes its snapshot, so the bytes on disk are final.
    ASSERT_TRUE(t.CLOSE());
  }
  // Every file of the folder with its bytes.
  static std::map<std::string, std::string> snapshot(const std::string& folder) {
    // Maps file names to contents. Comparing two snapshots finds a new file, a missing one and a
    // changed byte alike; subfolders are passed over.
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(folder))
      if (e.is_regular_file()) files[e.path().filename().string()] = readFile(e.path());
    return files;
  }
  // A line of the list: the name is padded to the 50 characters of its field, so it may not be
  // longer than that.
  static std::string entry(const std::string& name) { return "  - " + name + std::string(50 - name.size(), ' '); }
};

// Ids 12, 3, 12, 7 become 3, 7, 12: each once and in ascending order. An id without a name gives
// the bare "  - ", which comes last here because 99 sorts after 3. Deleted texts do not count.
TEST_F(TransferTextKinds, DistinctIdsAscendingWithTheSubjectNameAndTheFolderUnchanged) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, bool>> texts;
    std::vector<std::string> kinds;
  } cases[] = {
      {"ids 12, 3, 12, 7", {{12, false}, {3, false}, {12, false}, {7, false}},
       {entry("Deutsch"), entry("Mathematik"), entry("Sachunterricht")}},
      {"an id the canon lacks", {{99, false}, {3, false}}, {entry("Deutsch"), "  - "}},
      {"a deleted record", {{40, true}, {7, false}, {40, true}}, {entry("Mathematik")}},
      {"only deleted records", {{3, true}}, {}},
      {"an empty table", {}, {}},
  };
  WINSHELL shell(ShellMode::Admin);
  const ShellCommand* command = CommandRegistry::instance().command(Symbol("GETFAECHER"));
  ASSERT_NE(command, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Tables that are still open are closed first, so the files of the case before can be removed
    // and written anew.
    platform::DBSERVER::closeAll();
    fs::remove(data("Verbal_Trans.dbf"));
    fs::remove(data("Verbal_Trans.fpt"));
    transfer(data_, c.texts);
    // Taken after the table is written and before the command, so a difference can come only from
    // the command.
    const auto before = snapshot(data_);
    const Usual result = (*command)(shell, Usual());
    ASSERT_TRUE(result.isArray());
    std::vector<std::string> kinds;
    for (const Usual& u : *result.asArray()) kinds.push_back(u.asString());
    EXPECT_EQ(kinds, c.kinds);
    // Closed before the second snapshot, so a write made at closing would be seen as well.
    platform::DBSERVER::closeAll();
    EXPECT_EQ(snapshot(data_), before) << "no working copy, no index, nothing changed";
    EXPECT_FALSE(platform::fileExists(data("Verbal_Trans.cdx")));
    EXPECT_FALSE(platform::fileExists(data("Verbal_Work.dbf")));
  }
  // Without a transfer table: none, and nothing made.
  fs::remove(data("Verbal_Trans.dbf"));
  fs::remove(data("Verbal_Trans.fpt"));
  const auto before = snapshot(data_);
  // Without a table the command returns an empty array and not NIL, so a caller can go through the
  // result without a test.
  EXPECT_TRUE((*command)(shell, Usual()).asArray()->empty());
  EXPECT_EQ(snapshot(data_), before);
}

// The staged folder has the transfer table but no subject table, so the names must come from the
// data folder while the texts come from the folder passed in.
TEST_F(TransferTextKinds, AStagedSetInAnotherFolderTakesTheNamesOfTheDataFolder) {
  // Ends in a separator because the file name is appended to it directly.
  const std::string staged = folder_.withSep() + "Staged/";
  fs::create_directories(staged);
  transfer(staged, {{7, false}, {3, false}, {7, false}});
  const auto before = snapshot(staged);
  EXPECT_EQ(transferTextKinds(staged), (std::vector<std::string>{entry("Deutsch"), entry("Mathematik")}));
  platform::DBSERVER::closeAll();
  EXPECT_EQ(snapshot(staged), before);
}

}  // namespace
}  // namespace mv::testing

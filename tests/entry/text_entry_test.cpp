// "Text bearbeiten" over real tables: the choice of the dialog, the word-processing dialog's frame
// (empty-text skeleton, grade fields, no spell checker), storing one text under its lock (also after
// another workstation, a second process, changed or holds it, the dialog then staying open with the
// typed text), "Text für alle" over every stored kind of text, and the
// "Speichern" shortening and the grade fields taken from an answer.
#include <gtest/gtest.h>

#include <QDir>
#include <cstring>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <filesystem>

#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "data/order_port.h"
#include "data/school_files.h"
#include "data/tables.h"
#include "entry/texts/dlgtexteingabe.h"
#include "entry/texts/spell_checker.h"
#include "entry/texts/tabcontrol1_page2.h"
#include "entry/texts/text_entry.h"
#include "entry/texts/verbal_records.h"
#include "entry_workstation.h"
#include "grade_entry_fixture.h"
#include "platform/richtext/rich_text_editor.h"
#include "platform/richtext/rtf_text.h"
#include "tests/support/child_process.h"
#include "tests/support/outside_tool.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::gui::testing::BoxScript;

// Adds one subject with a text field to the grade-entry fixture. Its tests share a pattern:
// settings and tables are written first, then the window is opened, then the replies and dialog
// steps are queued, and only then is the page's button clicked.
class TextEntryTest : public GradeEntryTest {
 protected:
  // subject_ is read after addSubjects because only then does subjectIds_ belong to the row added
  // here. The base set-up has to run first, as the subject goes into the tables it prepares.
  void SetUp() override {
    GradeEntryTest::SetUp();
    addSubjects(10, 7, {{"", 0, 3, "V", true, "Deutsch Bericht"}});
    subject_ = subjectIds_;
  }
  // These hooks are reached through functions and outlive a test object. Several tests install
  // lambdas that capture their own local variables by reference, so a hook left in place would
  // refer to destroyed variables in the next test.
  void TearDown() override {
    textEntryDialogs() = {};
    spellCheckerFactory() = {};
    textPageServices() = {};
    GradeEntryTest::TearDown();
  }
  // Brings the text page to the front before handing it out, so that a click on its button happens
  // on the visible page, as it does for a user.
  TABCONTROL1_PAGE2& showTexts(DTAZEUGNIS& w) {
    w.TABCONTROL1().tabWidget()->setCurrentIndex(1);
    return w.page2();
  }
  // Value 1 leads to the word-processing dialog. With 0 the page shows a notice, unless a test
  // installs DLGTEXTEINGABE2. Each test writes the setting before it opens the window. The ASSERT
  // leaves only this helper, so the calling test runs on after a failure.
  void editor(int value) { ASSERT_TRUE(iniWriteInt(editionIniFile(), "Setup", "Editor", value)); }
  // The stored record of the pupil for the subject.
  VerbalText textOf(const std::string& barcode) { return readVerbalText(barcode, subject_); }
  // Builds a stored text with the same function the program offers for new texts, so tests that
  // only care about the words need not spell out an RTF header.
  static std::string newTextRtfFor(const std::string& body) { return platform::newTextRtf("Arial", 10, body); }
  int64_t subject_ = 0;
  DTAZEUGNIS* w_ = nullptr;
};

// A spell checker that answers LoadWordbook as told, records every call and, in its correction
// dialog, runs the test's corrections.
class RecordingChecker : public SpellChecker {
 public:
  // The log is held by reference and must outlive the checker. The tests therefore declare it
  // outside the dialog steps and can still read it after the dialog has gone. word and own are the
  // answers for Word's dictionary and for any other source.
  RecordingChecker(std::vector<std::string>& calls, bool word, bool own) : calls_(calls), word_(word), own_(own) {}
  // The attempt is logged before it is answered, so refused attempts show up too. With word=false
  // and own=true the log holds "LoadWordbook 1" and later "LoadWordbook 0".
  bool LoadWordbook(int source) override {
    calls_.push_back("LoadWordbook " + std::to_string(source));
    return source == kWordbookOfWord ? word_ : own_;
  }
  void WordBookPath(const std::string& p) override { calls_.push_back("WordBookPath '" + p + "'"); }
  void WordBookName(const std::string& n) override { calls_.push_back("WordBookName " + n); }
  void UILanguage(int v) override { calls_.push_back("UILanguage " + std::to_string(v)); }
  void SelectionColor(int v) override { calls_.push_back("SelectionColor " + std::to_string(v)); }
  void SelectionMethod(int v) override { calls_.push_back("SelectionMethod " + std::to_string(v)); }
  void CorrectionDialogActions(int v) override { calls_.push_back("CorrectionDialogActions " + std::to_string(v)); }
  bool ClearAllSelections(int32_t h, int kind) override { return call("ClearAllSelections", h, kind); }
  bool SpellCheckDocument(int32_t h, int kind) override { return call("SpellCheckDocument", h, kind); }
  // Runs the corrections synchronously, inside the dialog's own spell-check call, with the handler
  // passed to onChangeWord before. Without corrections the run is merely logged and counts as
  // successful.
  bool SpellCheckWithDialog(int32_t h, int start, int kind) override {
    call("SpellCheckWithDialog " + std::to_string(start), h, kind);
    if (corrections) corrections(changeWord_);
    return true;
  }
  // Registration is not logged, so the expected call lists say nothing about when the handler is
  // set. The corrections of a test prove that it was.
  void onChangeWord(ChangeWordHandler handler) override { changeWord_ = std::move(handler); }

  // May be empty. A test sets it once the dialog has created its checker and clears it again for a
  // run that should change nothing.
  std::function<void(const ChangeWordHandler&)> corrections;
  // Handle of the editor the dialog is expected to pass. It has to be set before a spell check
  // starts, otherwise the log shows the bare number.
  int32_t host = 0;

 private:
  // Writes "host" in place of the expected handle, because its number is not known when the test
  // is written. A call for another window would show its number and fail the comparison, for
  // example "ClearAllSelections 77 3" against "ClearAllSelections host 3".
  bool call(const std::string& name, int32_t h, int kind) {
    calls_.push_back(name + " " + (h == host ? "host" : std::to_string(h)) + " " + std::to_string(kind));
    return true;
  }
  std::vector<std::string>& calls_;
  bool word_, own_;
  ChangeWordHandler changeWord_;
};

// A small wording library: kind 2 with three areas, kind 4 with two graded wordings, kind 5 with one.
void addWordingLibrary() {
  // The folder has to exist before the table can be created in it. Tests call this before opening
  // their window, so the dialog finds the finished library.
  std::filesystem::create_directories(wordingFolder());
  ASSERT_TRUE(createDeclaredTable(*findTableClass(platform::Symbol("DBMRVTEXTE"))->info, wordingTablePath()));
  DBMRVTEXTE_VO t(Usual(wordingTablePath()), Usual(true));
  // The first wording carries braces, a backslash and an umlaut, which have a special meaning or
  // need encoding in RTF, so inserting it also tests the escaping. Kinds 1 and 3 get no rows,
  // which gives the tests empty lists. An empty note means a wording without a grade.
  const struct {
    int kind;
    const char *number, *rank, *sorter, *area, *text, *note;
  } rows[] = {{2, "01", "01", "001", "Arbeitsverhalten", "arbeitet {sehr} \\ gern, er übt.", "1"},
              {2, "01", "02", "001", "Arbeitsverhalten", "Der Schüler ist fleißig.", "2"},
              {2, "02", "01", "002", "Sozialverhalten", "hilft anderen.", "1"},
              {2, "03", "01", "003", "Lernen", "liest gern.", "3"},
              {2, "03", "02", "003", "Lernen", "schreibt sauber.", "3"},
              {2, "03", "03", "003", "Lernen", "rechnet sicher.", ""},
              {4, "01", "01", "001", "AG", "nimmt an der Theater-AG teil.", "2"},
              {4, "01", "02", "001", "AG", "nimmt an der Chor-AG teil.", "2"},
              {5, "01", "01", "001", "Verhalten", "ist freundlich.", ""}};
  // Every row is appended first, because the assignments below go into the record that is current
  // then.
  for (const auto& r : rows) {
    ASSERT_TRUE(t.APPEND());
    t.TEXTE_ID(r.kind);
    t.BEREICHNR(r.number);
    t.RANG(r.rank);
    t.SORTER(r.sorter);
    t.BEREICH(r.area);
    t.TEXTE(r.text);
    t.NOTE(r.note);
  }
  // Written out and closed here, so the dialog later opens the table by itself and does not depend
  // on this object.
  t.COMMIT();
  t.CLOSE();
}

// A wording that starts with a small letter lacks its subject: an empty text gets the pupil's
// name, a text already begun gets the pronoun. A wording with a capital gets nothing in front.
// Each result ends in exactly one blank, ready for the next sentence.
TEST(TextEntryWordings, PrefixByTextAndSex) {
  // For a girl in an empty text, "  Der Schüler ist fleißig. " loses its outer blanks, keeps its
  // own subject and becomes "Die Schülerin ist fleißig. ". Without a known sex, "arbeitet gern."
  // gets no pronoun at all. The last row shows that a leading line feed is dropped and that the
  // small "ü" is recognised as a small letter.
  const struct {
    const char* wording;
    const char* sex;
    bool empty;
    const char* inserted;
  } cases[] = {
      {"arbeitet gern, er übt.", "w", true, "Eva arbeitet gern, sie übt. "},
      {"arbeitet gern, er übt.", "w", false, "Sie arbeitet gern, sie übt. "},
      {"arbeitet gern.", "m", false, "Er arbeitet gern. "},
      {"arbeitet gern.", "", false, "arbeitet gern. "},
      {"  Der Schüler ist fleißig. ", "w", true, "Die Schülerin ist fleißig. "},
      {"\nübt.", "m", false, "Er übt. "},
  };
  // The name is passed with blanks around it, as a padded table field would deliver it. The
  // expected "Eva arbeitet" shows that they are trimmed.
  for (const auto& c : cases) {
    EXPECT_EQ(wordingToInsert(c.wording, " Eva ", c.sex, c.empty), c.inserted) << c.wording;
  }
}

TEST(TextEntryShortening, TrailingEmptyParagraphsEndAsTwo) {
  // Builds a text with n empty paragraph marks and the blank before the closing brace that the
  // shortening looks for: pars(2) is "{\rtf1 Text\par\par }".
  const auto pars = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "\\par";
    return "{\\rtf1 Text" + s + " }";
  };
  // Runs of one or two marks stay as they are, longer ones shrink to two: three marks in, two out.
  // The shortening has a limit, which the last two cases pin down: 47 marks still end as two, 48
  // end as three.
  const struct {
    int in, out;
  } cases[] = {{1, 1}, {2, 2}, {3, 2}, {5, 2}, {12, 2}, {47, 2}, {48, 3}};
  for (const auto& c : cases) EXPECT_EQ(shortenTrailingParagraphs(pars(c.in)), pars(c.out)) << c.in;
  // Without the blank before the brace nothing is shortened.
  EXPECT_EQ(shortenTrailingParagraphs("{\\rtf1 a\\par\\par\\par\\par}"), "{\\rtf1 a\\par\\par\\par\\par}");
}

// For the behaviour subject, level and grade come from the two lusNote fields, and only when one
// text was saved from the word-processing dialog. Otherwise both become dashes. Other subjects
// return niveau and note unchanged.
TEST(TextEntryGrades, BehaviourGradesAndDashes) {
  // The ordinary pair "G" and "2" differs from the behaviour pair " " and "", so the result shows
  // which pair was taken.
  TextEntryAnswer a;
  a.niveau = "G";
  a.note = "2";
  a.lusNote1 = " ";
  a.lusNote2 = "";
  // The title only has to begin with the subject's name, so "Klasse 7" behind it changes nothing,
  // while a blank in front makes it an ordinary subject. Modus 1 stands for a saved single text, 2
  // for the text for all.
  const struct {
    const char* title;
    int modus;
    bool wordProcessing;
    const char* niveau;
    const char* note;
  } cases[] = {
      {"Deutsch", 1, true, "G", "2"},
      {"Lern- und Sozialverhalten", 1, true, " ", ""},
      {"Lern- und Sozialverhalten Klasse 7", 1, true, " ", ""},
      {"Lern- und Sozialverhalten", 1, false, "---", "---"},
      {"Lern- und Sozialverhalten", 2, true, "---", "---"},
      {" Lern- und Sozialverhalten", 2, true, "G", "2"},  // compared untrimmed
  };
  // The same answer serves for each case. Just modus and wordProcessing are overwritten, and the
  // title goes in as an argument.
  for (const auto& c : cases) {
    a.modus = c.modus;
    a.wordProcessing = c.wordProcessing;
    const GradeFields g = gradeFieldsOf(a, c.title);
    EXPECT_EQ(g.niveau, c.niveau) << c.title << " " << c.modus;
    EXPECT_EQ(g.note, c.note) << c.title << " " << c.modus;
  }
}

// Follows one text from the table through the editor and back. The stored RTF is shown as plain
// text, edited, saved with "Speichern" and read again, and the page has to show the new grade
// without being reopened.
TEST_F(TextEntryTest, WordProcessingDialogStoresTheEditedTextAndGrade) {
  editor(1);
  addText("0000001", subject_, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\fs20 Max liest.\\par }", "3", "");
  DTAZEUGNIS* w = openWindow();
  ASSERT_NE(w, nullptr);
  // The click below returns only after the dialog has closed, so replies and dialog steps must be
  // queued beforehand. shown() records message boxes and dialogs in the order in which they
  // appear.
  BoxScript script;
  TABCONTROL1_PAGE2& page = showTexts(*w);
  ASSERT_EQ(page.selectedSubject(), subject_);
  script.reply(BOXREPLYOKAY);  // no dictionary
  script.dialog([](DIALOGWINDOW& d) {
    auto& dlg = dynamic_cast<DLGTEXTEINGABE&>(d);
    EXPECT_EQ(dlg.CAPTION(), "Texteingabe: Deutsch Bericht");
    EXPECT_EQ(dlg.TXTWBUCH().CAPTION(), "---");
    EXPECT_FALSE(dlg.oDCPSHSPELL().ISENABLED());
    EXPECT_FALSE(dlg.spellCheckAvailable());
    EXPECT_EQ(dlg.MODUS(), 0);
    EXPECT_EQ(dlg.editor().SaveToMemory(platform::RichTextEditor::kPlainText), "Max liest.");
    EXPECT_EQ(dlg.NOTE(), "3");  // hidden outside community schools, but returned
    EXPECT_FALSE(dlg.CMBNOTE().ISVISIBLE());
    // "Max liest." has ten characters, so position 10 is the end of the text. The inserted
    // sentence holds braces and a backslash, which would damage the stored RTF if they were
    // written unescaped.
    dlg.editor().SelStart(10);
    dlg.editor().SelText(QString::fromUtf8(" Er übt {gern} \\ viel."));
    dlg.CMBNOTE().TEXTVALUE("2");
    dlg.dialog()->resize(900, 640);
    // Lets the resize take effect before the picture is taken, otherwise the picture could show
    // the old layout.
    APP::pumpPendingEvents();
    EXPECT_TRUE(dlg.dialog()->grab().toImage().save(QDir::current().absoluteFilePath("texteingabe.png")));
    // Saving closes the dialog and turns MODUS from 0 to 1, which tells the page to store one text
    // and not the text for all.
    dlg.PSHSAVE();
    EXPECT_EQ(dlg.MODUS(), 1);
  });
  page.oDCPSHEINGABE().CLICK();
  // The box about the missing dictionary comes first, the dialog second. Saving adds no question,
  // since nobody else changed the text.
  ASSERT_EQ(script.shown().size(), 2u);
  EXPECT_EQ(script.shown()[0].text, QString::fromUtf8(kNoWordbookText.data()));
  const VerbalText t = textOf("0000001");
  ASSERT_TRUE(t.found);
  EXPECT_EQ(platform::RTF2STRING(t.inhalt), "Max liest. Er übt {gern} \\ viel.");
  EXPECT_EQ(platform::RTRIM(t.note), "2");
  EXPECT_EQ(page.TXTNOTE().CAPTION(), "2");
  // One entry for the pupil and subject: the existing record was updated and no second one was
  // added.
  EXPECT_EQ(texts(), (std::vector<std::string>{"0000001/" + std::to_string(subject_)}));
}

// A pupil without a record gets an editor with the font and size from the settings file. The
// second half of the test covers the fallback from Word's dictionary to the program's own.
TEST_F(TextEntryTest, EmptyTextOpensAsTheSkeletonAndCancelStoresNothing) {
  editor(1);
  ASSERT_TRUE(iniWriteString(editionIniFile(), "Setup", "Schrift", "Arial"));
  ASSERT_TRUE(iniWriteInt(editionIniFile(), "Setup", "Schriftgroesse", 12));
  DTAZEUGNIS* w = openWindow();
  ASSERT_NE(w, nullptr);
  BoxScript script;
  TABCONTROL1_PAGE2& page = showTexts(*w);
  std::vector<std::string> calls;
  // The requested name goes into the same log as the checker's calls, so the single comparison
  // below also covers the order of creation and loading. Word's dictionary is refused and the own
  // one accepted.
  spellCheckerFactory() = [&calls](std::string_view progId) -> std::unique_ptr<SpellChecker> {
    calls.push_back(std::string(progId));
    return std::make_unique<RecordingChecker>(calls, false, true);
  };
  script.dialog([](DIALOGWINDOW& d) {
    auto& dlg = dynamic_cast<DLGTEXTEINGABE&>(d);
    EXPECT_EQ(dlg.TXTWBUCH().CAPTION(), QString::fromUtf8("Eigenes Wörterbuch"));
    EXPECT_TRUE(dlg.oDCPSHSPELL().ISENABLED());
    EXPECT_EQ(dlg.NEUERTEXT(), "");
    EXPECT_EQ(dlg.editor().textArea()->currentFont().family(), "Arial");
    EXPECT_EQ(dlg.editor().textArea()->currentFont().pointSize(), 12);
    dlg.PSHCANCEL();
  });
  page.oDCPSHEINGABE().CLICK();
  EXPECT_TRUE(script.shown().size() == 1u);  // the dialog, no box
  // Word's dictionary is tried first. Only after its refusal are path and name set, and they have
  // to be set before the second attempt, which uses them.
  EXPECT_EQ(calls, (std::vector<std::string>{"OrtholuxAx.Ortholux", "LoadWordbook 1", "WordBookPath ''",
                                             "WordBookName de_de20062.oxd", "LoadWordbook 0"}));
  // Cancelling leaves the table without a record, so the prepared empty text is not stored either.
  EXPECT_TRUE(texts().empty());
}

// The other workstation, a process of its own, saves the same pupil's text while the dialog is open
// here: "Speichern" asks; "Nein" keeps the other text stored and leaves the dialog open with the text
// typed here, a later "Speichern" asks again and "Ja" stores it.
TEST_F(TextEntryTest, SavingAsksBeforeOverwritingATextChangedElsewhereAndNoKeepsTheTypedText) {
  editor(1);
  addText("0000001", subject_, newTextRtfFor("Alt."), "3", "");
  DTAZEUGNIS* w = openWindow();
  ASSERT_NE(w, nullptr);
  BoxScript script;
  TABCONTROL1_PAGE2& page = showTexts(*w);
  const std::string report = folder_.withSep() + "report";
  script.reply(BOXREPLYOKAY);  // no dictionary
  script.dialog([&](DIALOGWINDOW& d) {
    auto& dlg = dynamic_cast<DLGTEXTEINGABE&>(d);
    // Typed before the other process writes, so the test can tell the text typed here, the other
    // one and the old one apart.
    dlg.editor().LoadFromMemory("Meiner, mit Mühe getippt.", platform::RichTextEditor::kPlainText);
    // A real second process is used, so the change arrives through the shared files and not
    // through memory of this one. The report file tells this test what the other side did.
    const pid_t other = startEntryWorkstation(
        {"text", folder_.withSep(), data_, report, "0000001", std::to_string(subject_), "Fremd."});
    // Waiting for the exit makes sure that "Fremd." is stored before "Speichern" compares the
    // record with the text this dialog was opened with.
    ASSERT_EQ(waitChild(other), 0);
    EXPECT_EQ(fileLines(report), (std::vector<std::string>{"text stored", "done"}));

    // Queued inside the dialog steps because the question appears during the next call and needs
    // its answer by then.
    script.reply(BOXREPLYNO);
    dlg.PSHSAVE();
    EXPECT_EQ(script.shown().back().text, QString::fromUtf8(kTextChangedElsewhere.data()));
    EXPECT_EQ(script.shown().back().icon, BoxIcon::Question);
    EXPECT_TRUE(dlg.isRunning());
    // MODUS stays 0 after "Nein": the dialog has no result yet, and the typed text is still in the
    // editor for another attempt.
    EXPECT_EQ(dlg.MODUS(), 0);
    EXPECT_EQ(dlg.editor().SaveToMemory(platform::RichTextEditor::kPlainText), "Meiner, mit Mühe getippt.");
    EXPECT_EQ(platform::RTF2STRING(textOf("0000001").inhalt), "Fremd.");
    EXPECT_TRUE(dlg.dialog()->grab().toImage().save(QDir::current().absoluteFilePath("texteingabe_nein.png")));

    // The refusal did not make the other text the accepted starting point. Nothing changed in
    // between, and yet the same question comes again.
    script.reply(BOXREPLYYES);
    dlg.PSHSAVE();
    EXPECT_EQ(script.shown().back().text, QString::fromUtf8(kTextChangedElsewhere.data()));
    EXPECT_FALSE(dlg.isRunning());
  });
  // Returns only after the steps above have closed the dialog, so the variables captured by
  // reference are still alive while they run.
  page.oDCPSHEINGABE().CLICK();
  EXPECT_EQ(platform::RTF2STRING(textOf("0000001").inhalt), "Meiner, mit Mühe getippt.");
}

// Held by another workstation: "Speichern" says so, stores nothing and keeps the dialog open; once
// the record is free, "Speichern" stores the text typed before.
TEST_F(TextEntryTest, ATextHeldElsewhereIsNotOverwrittenAndTheDialogKeepsTheTypedText) {
  editor(1);
  addText("0000001", subject_, newTextRtfFor("Alt."), "3", "");
  DTAZEUGNIS* w = openWindow();
  ASSERT_NE(w, nullptr);
  BoxScript script;
  TABCONTROL1_PAGE2& page = showTexts(*w);
  // A second table object plays the other workstation. The table holds one text, so the first
  // record is the pupil's. The lock lasts until UNLOCK below.
  DBGESAMTVERBAL_VO other(Usual(data_ + "Verbal.dbf"), Usual(true), Usual(false));
  other.GOTOP();
  ASSERT_TRUE(other.RLOCK(other.RECNO()));
  script.reply(BOXREPLYOKAY);
  script.dialog([&](DIALOGWINDOW& d) {
    auto& dlg = dynamic_cast<DLGTEXTEINGABE&>(d);
    dlg.editor().LoadFromMemory("Meiner.", platform::RichTextEditor::kPlainText);
    // Answers the box that reports the held record. This is a message and not a question, so there
    // is no way to overwrite from here.
    script.reply(BOXREPLYOKAY);
    dlg.PSHSAVE();
    EXPECT_EQ(script.shown().back().text, QString::fromUtf8(kTextHeldElsewhere.data()));
    EXPECT_TRUE(dlg.isRunning());
    EXPECT_EQ(platform::RTF2STRING(textOf("0000001").inhalt), "Alt.");
    // Once the lock is gone, the same typed text can be saved. The record still holds "Alt.", as
    // it did when the dialog opened, so no question is due and no reply is queued.
    other.UNLOCK();
    dlg.PSHSAVE();
    EXPECT_FALSE(dlg.isRunning());
  });
  page.oDCPSHEINGABE().CLICK();
  EXPECT_EQ(platform::RTF2STRING(textOf("0000001").inhalt), "Meiner.");
}

// Runs two suggestions through list, filter and editor for a girl whose text is still empty. The
// first gets her name, the second follows directly behind it.
TEST_F(TextEntryTest, SuggestionsOfAKindAreInsertedAtTheCaretInThePupilsForm) {
  editor(1);
  addWordingLibrary();
  SETGLOBAL(key::BROWSERSCHRIFT, int64_t(10));
  w_ = openWindow();
  ASSERT_NE(w_, nullptr);
  BoxScript script;
  TABCONTROL1_PAGE2& page = showTexts(*w_);
  w_->SKIPNEXT();  // Eva Berg, a girl, without a text
  script.reply(BOXREPLYOKAY);
  script.dialog([](DIALOGWINDOW& d) {
    auto& dlg = dynamic_cast<DLGTEXTEINGABE&>(d);
    EXPECT_EQ(dlg.CMBTEXTE().CURRENTITEM(), "Bemerkungen");
    EXPECT_EQ(dlg.selectedWording(), "");  // kind 1 holds nothing
    // The test selects the entry and then hands the event to the handler itself, which is what
    // makes the dialog load the wordings of this kind.
    dlg.CMBTEXTE().SELECTITEM(2);
    ControlEvent select{&dlg.CMBTEXTE()};
    dlg.LISTBOXSELECT(select);
    EXPECT_EQ(platform::RTRIM(dlg.selectedWording()), "arbeitet {sehr} \\ gern, er übt.");
    EXPECT_EQ(dlg.BEREICH().TEXTVALUE(), "Arbeitsverhalten");
    dlg.insertSelectedWording();
    const std::string first = "Eva arbeitet {sehr} \\ gern, sie übt. ";
    EXPECT_EQ(dlg.editor().SaveToMemory(platform::RichTextEditor::kPlainText), first);
    // The caret has to stand behind the inserted text so the next wording follows it. The position
    // counts characters and not UTF-8 bytes: the sentence has 37 characters but 38 bytes because
    // of the "ü".
    EXPECT_EQ(dlg.editor().SelStart(), static_cast<int>(QString::fromStdString(first).size()));
    // Only grade 2: the second wording, inserted after the first with the pronoun.
    dlg.CBNOTE().SELECTITEM(dlg.CBNOTE().FINDITEM("2"));
    ControlEvent grade{&dlg.CBNOTE()};
    dlg.LISTBOXSELECT(grade);
    EXPECT_EQ(platform::RTRIM(dlg.selectedWording()), "Der Schüler ist fleißig.");
    // This wording starts with a capital, so nothing is put in front of it. Only "Der Schüler"
    // turns into "Die Schülerin".
    dlg.insertSelectedWording();
    EXPECT_EQ(dlg.editor().SaveToMemory(platform::RichTextEditor::kPlainText), first + "Die Schülerin ist fleißig. ");
    // The entry with a single blank lifts the grade filter, so the picture below shows the whole
    // kind again.
    dlg.CBNOTE().SELECTITEM(dlg.CBNOTE().FINDITEM(" "));
    dlg.LISTBOXSELECT(grade);
    dlg.dialog()->resize(900, 640);
    APP::pumpPendingEvents();
    EXPECT_TRUE(dlg.dialog()->grab().toImage().save(QDir::current().absoluteFilePath("texteingabe_vorschlaege.png")));
    dlg.PSHCANCEL();
  });
  page.oDCPSHEINGABE().CLICK();
  EXPECT_TRUE(texts().empty());
}

// The button for all pupils takes the wording selected in the list, not the content of the editor,
// and asks for confirmation first.
TEST_F(TextEntryTest, TextForAllInTheDialogTakesTheSelectedWording) {
  editor(1);
  addWordingLibrary();
  w_ = openWindow();
  ASSERT_NE(w_, nullptr);
  BoxScript script;
  TABCONTROL1_PAGE2& page = showTexts(*w_);
  script.reply(BOXREPLYOKAY);  // no dictionary
  script.dialog([](DIALOGWINDOW& d) {
    auto& dlg = dynamic_cast<DLGTEXTEINGABE&>(d);
    dlg.CMBTEXTE().SELECTITEM(5);
    ControlEvent select{&dlg.CMBTEXTE()};
    dlg.LISTBOXSELECT(select);
    dlg.PSHALLE();  // answered No: stays open
    EXPECT_EQ(dlg.MODUS(), 0);
    // This time the answer is yes. MODUS becomes 2, and NEUERTEXT carries the wording as it stands
    // in the library; fitting it to each pupil happens only when it is stored.
    dlg.PSHALLE();
    EXPECT_EQ(dlg.MODUS(), 2);
    EXPECT_EQ(dlg.NEUERTEXT(), "ist freundlich.");
  });
  // Used in the order of queuing, after the dictionary reply: No for the first PSHALLE, Yes for
  // the second, and the last one for the closing message.
  script.reply(BOXREPLYNO).reply(BOXREPLYYES).reply(BOXREPLYOKAY);
  page.oDCPSHEINGABE().CLICK();
  EXPECT_EQ(script.shown().back().text, QString::fromUtf8(kTextForAllDone.data()));
  // None of the three had a text before, so the records are created. The wording begins with a
  // small letter and still gets no name in front, unlike a suggestion inserted in the editor.
  for (const char* barcode : {"0000001", "0000002", "0000003"})
    EXPECT_EQ(platform::RTF2STRING(textOf(barcode).inhalt), "ist freundlich.") << barcode;
}

TEST_F(TextEntryTest, WithoutAUsableSpellCheckerTheBoxComesAndTheButtonIsOff) {
  editor(1);
  DTAZEUGNIS* w = openWindow();
  ASSERT_NE(w, nullptr);
  BoxScript script;
  TABCONTROL1_PAGE2& page = showTexts(*w);
  // Shared by the three rounds, but only the last factory writes to it. The log checked at the end
  // is therefore that of one checker.
  std::vector<std::string> calls;
  // Three ways to end up without a spell checker, which have to look the same to the user: the
  // same box, a disabled button and dashes for the dictionary.
  const std::vector<SpellCheckerFactory> factories = {
      SpellCheckerFactory(),                                                            // none built in
      [](std::string_view) { return std::unique_ptr<SpellChecker>(); },               // not created
      [&calls](std::string_view) { return std::make_unique<RecordingChecker>(calls, false, false); },  // no dictionary
  };
  for (const SpellCheckerFactory& f : factories) {
    spellCheckerFactory() = f;
    script.reply(BOXREPLYOKAY);
    script.dialog([](DIALOGWINDOW& d) {
      auto& dlg = dynamic_cast<DLGTEXTEINGABE&>(d);
      EXPECT_FALSE(dlg.oDCPSHSPELL().ISENABLED());
      EXPECT_EQ(dlg.TXTWBUCH().CAPTION(), "---");
      dlg.PSHSPELL();  // does nothing
      dlg.PSHCANCEL();
    });
    // shown() keeps growing over the rounds, so each round checks its entries from this index on:
    // the box first, then the dialog.
    const size_t before = script.shown().size();
    page.oDCPSHEINGABE().CLICK();
    ASSERT_EQ(script.shown().size(), before + 2);
    EXPECT_EQ(script.shown()[before].text, QString::fromUtf8(kNoWordbookText.data()));
    EXPECT_EQ(script.shown()[before].caption, "Info");
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"LoadWordbook 1", "WordBookPath ''", "WordBookName de_de20062.oxd",
                                             "LoadWordbook 0"}));
}

TEST_F(TextEntryTest, SpellCheckRunsInOrderAndChangeWordReplacesAndReselects) {
  editor(1);
  addText("0000001", subject_, newTextRtfFor("Das ist ein Fehlr und ein Wrtt hier."));
  DTAZEUGNIS* w = openWindow();
  ASSERT_NE(w, nullptr);
  BoxScript script;
  TABCONTROL1_PAGE2& page = showTexts(*w);
  std::vector<std::string> calls;
  RecordingChecker* checker = nullptr;
  // Ownership passes to the caller. The raw pointer kept here is valid only as long as the dialog
  // holds its checker, so it is used inside the dialog steps alone.
  spellCheckerFactory() = [&](std::string_view) {
    auto c = std::make_unique<RecordingChecker>(calls, true, false);
    checker = c.get();
    return c;
  };
  script.dialog([&](DIALOGWINDOW& d) {
    auto& dlg = dynamic_cast<DLGTEXTEINGABE&>(d);
    EXPECT_EQ(dlg.TXTWBUCH().CAPTION(), QString::fromUtf8("Word-Wörterbuch"));
    // The factory has run by now, because the dialog looks for its dictionary on opening. The
    // handle and the corrections can be set only from here on.
    ASSERT_NE(checker, nullptr);
    checker->host = dlg.editor().hostHandle();
    platform::RichTextEditor& e = dlg.editor();
    const auto plain = [&e] { return e.SaveToMemory(platform::RichTextEditor::kPlainText); };
    // Plays the user in the correction dialog: selects a word, as the checker would, and reports
    // its replacement. The positions build on each other, so the order of the three corrections
    // matters.
    checker->corrections = [&](const SpellChecker::ChangeWordHandler& change) {
      // Longer and padded: "Fehlr" (12, 5) becomes "Fehler", selected again.
      e.SelStart(12);
      e.SelLength(5);
      // The blanks around the word are cut off, so the selection afterwards is 6 characters long
      // and not 9.
      change("  Fehler ");
      EXPECT_EQ(plain(), "Das ist ein Fehler und ein Wrtt hier.");
      EXPECT_EQ(e.SelStart(), 12);
      EXPECT_EQ(e.SelLength(), 6);
      // Shorter: "Wrtt" (27, 4) becomes "Wo".
      e.SelStart(27);
      // The first correction made the text one character longer, which moved "Wrtt" from 26 to 27.
      e.SelLength(4);
      change("Wo");
      EXPECT_EQ(plain(), "Das ist ein Fehler und ein Wo hier.");
      EXPECT_EQ(e.SelLength(), 2);
      // Nothing selected: the word goes in at the caret, nothing selected afterwards.
      e.SelStart(0);
      // Trimming leaves "Oh,", so no blank stands between it and "Das".
      change(" Oh, ");
      EXPECT_EQ(plain(), "Oh,Das ist ein Fehler und ein Wo hier.");
      EXPECT_EQ(e.SelLength(), 0);
    };
    script.reply(BOXREPLYOKAY);
    dlg.PSHSPELL();
    // Without this the second run would apply the replacements again to text that has already
    // changed.
    checker->corrections = nullptr;
    script.reply(BOXREPLYOKAY);
    dlg.PSHSPELL();  // a second run clears the marks first
    dlg.PSHSAVE();
  });
  page.oDCPSHEINGABE().CLICK();
  // One complete run. Old marks are cleared before the document is checked, and the marks are made
  // before the correction dialog starts at position 0.
  const std::vector<std::string> run = {"UILanguage 1",        "SelectionColor 200",        "ClearAllSelections host 3",
                                        "SelectionMethod 2",   "SpellCheckDocument host 3", "CorrectionDialogActions 37",
                                        "SpellCheckWithDialog 0 host 3"};
  // The dictionary is loaded once, on opening. Both runs then use the same checker, so
  // "LoadWordbook" does not appear again between them.
  std::vector<std::string> expected = {"LoadWordbook 1"};
  expected.insert(expected.end(), run.begin(), run.end());
  expected.insert(expected.end(), run.begin(), run.end());
  EXPECT_EQ(calls, expected);
  // Entry 0 is the text dialog itself, since the dictionary was found and no box came before it.
  // Entry 1 is the message after the first run.
  EXPECT_EQ(script.shown()[1].text, QString::fromUtf8(kSpellCheckDone.data()));
  EXPECT_EQ(platform::RTF2STRING(textOf("0000001").inhalt), "Oh,Das ist ein Fehler und ein Wo hier.");
}

// No replacement for the other dialog is installed here, so the notice is the only thing that
// appears and no dialog follows.
TEST_F(TextEntryTest, WithoutTheRichEditDialogTheNoticeShows) {
  editor(0);
  DTAZEUGNIS* w = openWindow();
  ASSERT_NE(w, nullptr);
  BoxScript script;
  script.reply(BOXREPLYOKAY);
  showTexts(*w).oDCPSHEINGABE().CLICK();
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].text, QString::fromUtf8(kNotBuiltText.data()));
}

// Covers storing one wording for the whole class without the real dialog. The installed function
// returns the answer at once, and the test checks how each kind of stored text is continued.
TEST_F(TextEntryTest, TextForAllAppendsAParagraphInEachPupilsForm) {
  editor(0);
  ASSERT_TRUE(iniWriteString(editionIniFile(), "Setup", "Schrift", "Arial"));
  ASSERT_TRUE(iniWriteInt(editionIniFile(), "Setup", "Schriftgroesse", 11));
  addPupil(1, "Dorn", "Udo");  // 0000004
  // Every stored kind of text: our skeleton, the editor's ending, a rich-edit text with CR LF after the
  // brace, a single blank; and Czerny (0000003) without a record.
  addText("0000001", subject_, "{\\rtf1\\ansicpg1\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\\viewkind4\\uc1\\pard\\fs20 Max arbeitet gut.\\par}", "3", "G");
  // Two paragraphs and no grade. The text already ends with a paragraph mark, so the new sentence
  // must follow without an empty line between them.
  addText("0000002", subject_, "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs20 Erster Satz.\\par Zweiter.\\par }");
  // A record exists but holds no real text. The wording has to replace the blank and not come
  // after it as a second paragraph.
  addText("0000004", subject_, " ");
  DTAZEUGNIS* w = openWindow();
  ASSERT_NE(w, nullptr);
  BoxScript script;
  TABCONTROL1_PAGE2& page = showTexts(*w);
  // Starts from the second pupil. This way the test can see that the run covers pupils before the
  // current one and ends on the first.
  w->SKIPNEXT();
  const std::string wording = "Der Schüler arbeitet gern mit {Ä} \\ er übt.";
  // Takes the dialog's place. Result 1 means accepted, and modus 2 asks for the text to go to all
  // pupils. The name check confirms that the page passed the pupil moved to above.
  textEntryDialogs().DLGTEXTEINGABE2 = [&](WINDOW&, const TextEntryArguments& a) {
    EXPECT_NE(a.vorname, "Max");
    TextEntryAnswer answer;
    answer.result = 1;
    answer.modus = 2;
    answer.neuerText = wording;
    answer.note = "2";
    answer.niveau = "M";
    return answer;
  };
  // Only Max already has a grade and a level, and the question comes once for the run, not once
  // per pupil.
  script.reply(BOXREPLYYES);   // overwrite Max's grade and level
  script.reply(BOXREPLYOKAY);  // done
  page.oDCPSHEINGABE().CLICK();
  ASSERT_EQ(script.shown().size(), 2u);
  EXPECT_EQ(script.shown()[0].text, QString::fromUtf8(kGradesOverwriteQuestion.data()));
  EXPECT_EQ(script.shown()[1].text, QString::fromUtf8(kTextForAllDone.data()));
  EXPECT_EQ(script.shown()[1].caption, "Info");
  const std::string girl = "Die Schülerin arbeitet gern mit {Ä} \\ sie übt.";
  // Paragraphs appear as CR LF in the plain text. Max and the new boy keep the male form, while
  // the two girls get "Die Schülerin" and "sie". The third pupil shows that a missing record is
  // created.
  const struct {
    const char* barcode;
    std::string plain;
  } expected[] = {{"0000001", "Max arbeitet gut.\r\n" + wording},
                  {"0000002", "Erster Satz.\r\nZweiter.\r\n" + girl},
                  {"0000003", girl},
                  {"0000004", wording}};
  // unrtf serves as an independent reader, to show that the stored RTF is understood by another
  // program as well.
  const bool haveUnrtf = !programOnPath("unrtf").empty();
  for (const auto& e : expected) {
    const VerbalText t = textOf(e.barcode);
    ASSERT_TRUE(t.found) << e.barcode;
    EXPECT_EQ(platform::RTF2STRING(t.inhalt), e.plain) << e.barcode;
    EXPECT_EQ(platform::RTRIM(t.note), "2") << e.barcode;
    EXPECT_EQ(platform::RTRIM(t.niveau), "M") << e.barcode;
    // The checks above do not need the tool and run in either case. Only the comparison through
    // the outside program is left out.
    if (!haveUnrtf) continue;
    const QString file = QDir::current().absoluteFilePath(QString("text_%1.rtf").arg(e.barcode));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Written with its explicit size, so the file gets the bytes of the record unchanged and does
    // not depend on a terminator.
    f.write(t.inhalt.data(), static_cast<qint64>(t.inhalt.size()));
    f.close();
    // unrtf writes Latin-1: the paragraphs after its header line.
    const std::string raw = commandOutput("unrtf --text '" + file.toStdString() + "' 2>/dev/null");
    QString out = QString::fromLatin1(raw.data(), static_cast<qsizetype>(raw.size()));
    // Cuts off the tool's header, including the marker line itself, so that only the text remains
    // to be compared.
    out = out.mid(out.indexOf("-----------------\n") + 18);
    EXPECT_EQ(out.split('\n', Qt::SkipEmptyParts), QString::fromStdString(e.plain).split("\r\n")) << e.barcode;
  }
  // Stands behind the loop so that a machine without the tool still runs the checks that can do
  // without it.
  MV_REQUIRE_TOOL(haveUnrtf, "unrtf");
  // The first pupil is current again.
  EXPECT_EQ(platform::RTRIM(page.currentBarcode()), "0000001");
}

// "<rank> <area>" of the dialog's current wording, "" when the grid shows none.
std::string currentWording(const DLGTEXTEINGABE& dlg) {
  // Reads the dialog's own table, so it shows the record the grid stands on. The result looks like
  // "02-01 Sozialverhalten": area number, rank, then the name of the area.
  const DBMRVTEXTE_VO* t = dlg.wordings();
  if (!t || t->EOF()) return "";
  return t->BEREICHNR() + "-" + t->RANG() + " " + dlg.GETBEREICH();
}

// Types the text into the sentence-number field one character at a time, as the user does.
void typeJump(DLGTEXTEINGABE& dlg, const std::string& text) {
  // The field is read again before each character, because the dialog may have changed it. Typing
  // "03" ends as "03-" with the added dash, and a second "03" then passes "03-0" and "03-03".
  // Suitable for ASCII only, as it goes byte by byte.
  for (char c : text) {
    const QString now = dlg.SLEZIEL().TEXTVALUE() + QChar(c);
    dlg.SLEZIEL().typedText(now, static_cast<int>(now.size()));
  }
}

// The position in the list equals the number of the kind. The handler is called explicitly so that
// the grid loads the wordings.
void chooseKind(DLGTEXTEINGABE& dlg, int kind) {
  dlg.CMBTEXTE().SELECTITEM(kind);
  ControlEvent select{&dlg.CMBTEXTE()};
  dlg.LISTBOXSELECT(select);
}

// Finds the entry by its text and not by its position. A single blank stands for "no filter".
void chooseGrade(DLGTEXTEINGABE& dlg, const char* grade) {
  dlg.CBNOTE().SELECTITEM(dlg.CBNOTE().FINDITEM(grade));
  ControlEvent select{&dlg.CBNOTE()};
  dlg.LISTBOXSELECT(select);
}

TEST_F(TextEntryTest, AreaStepsAndTheSentenceNumberMoveThroughTheSuggestions) {
  editor(1);
  addWordingLibrary();
  w_ = openWindow();
  ASSERT_NE(w_, nullptr);
  BoxScript script;
  TABCONTROL1_PAGE2& page = showTexts(*w_);
  script.reply(BOXREPLYOKAY);  // no dictionary
  script.dialog([](DIALOGWINDOW& d) {
    auto& dlg = dynamic_cast<DLGTEXTEINGABE&>(d);
    chooseKind(dlg, 2);
    EXPECT_EQ(currentWording(dlg), "01-01 Arbeitsverhalten");
    // The steps build on each other, each starting where the one before ended. They cover both
    // ends: forward from the last area goes to the beginning, back from the first area stays
    // there.
    const struct {
      int direction;
      const char* lands;
    } steps[] = {{1, "02-01 Sozialverhalten"},   {1, "03-01 Lernen"},
                 {1, "01-01 Arbeitsverhalten"},  // after the last area: the first wording
                 {-1, "01-01 Arbeitsverhalten"}};  // from the first area: the first wording
    for (const auto& step : steps) {
      step.direction > 0 ? dlg.PSHNEXT() : dlg.PSHPREVIOUS();
      EXPECT_EQ(currentWording(dlg), step.lands) << step.direction;
      // "02-01 " takes six characters, so the rest is the area's name. This relies on a wording
      // being current, which holds for every step here.
      EXPECT_EQ(dlg.BEREICH().TEXTVALUE().toStdString(), currentWording(dlg).substr(6));
    }
    EXPECT_TRUE(dlg.oDCPSHNEXT().ISENABLED());
    // Five characters are a full number such as "03-03".
    EXPECT_EQ(dlg.SLEZIEL().TEXTLIMIT(), 5);
    // Two digits: the dash is added and the grid goes to the area's first wording.
    typeJump(dlg, "03");
    EXPECT_EQ(dlg.SLEZIEL().TEXTVALUE(), "03-");
    // Behind the added dash, so the next digit typed continues the number with the rank.
    EXPECT_EQ(dlg.SLEZIEL().lineEdit()->cursorPosition(), 3);
    EXPECT_EQ(currentWording(dlg), "03-01 Lernen");
    // Continues in the same field, which now holds "03-", and so reaches rank 03 of that area.
    typeJump(dlg, "03");
    EXPECT_EQ(currentWording(dlg), "03-03 Lernen");
    // From inside the last area "<" goes to the last wording of the area before it.
    dlg.PSHPREVIOUS();
    EXPECT_EQ(currentWording(dlg), "02-01 Sozialverhalten");
    // A number no wording has leaves the grid where it was; "N-" goes back to the digit.
    for (const char* text : {"09-", "02-44"}) {
      dlg.SLEZIEL().typedText(QString::fromUtf8(text), static_cast<int>(std::strlen(text)));
      EXPECT_EQ(currentWording(dlg), "02-01 Sozialverhalten") << text;
    }
    // Happens when the user deletes back into the number. The dash goes too, otherwise it would
    // stand behind a single digit. The grid stays put.
    dlg.SLEZIEL().typedText("0-", 2);
    EXPECT_EQ(dlg.SLEZIEL().TEXTVALUE(), "0");
    EXPECT_EQ(currentWording(dlg), "02-01 Sozialverhalten");
    // The search keeps to the grade filter: area 03 holds no wording of grade 1.
    chooseGrade(dlg, "1");
    // typeJump appends to what the field holds, and a "0" is left in it from before, so it is
    // emptied first.
    dlg.SLEZIEL().typedText("", 0);
    typeJump(dlg, "03");
    EXPECT_EQ(currentWording(dlg), "01-01 Arbeitsverhalten");
    // Area 02 has a wording of grade 1, so the same search succeeds under the filter.
    dlg.SLEZIEL().typedText("02-", 3);
    EXPECT_EQ(currentWording(dlg), "02-01 Sozialverhalten");
    dlg.PSHCANCEL();
  });
  page.oDCPSHEINGABE().CLICK();
  EXPECT_TRUE(texts().empty());
}

TEST_F(TextEntryTest, TheNoteColumnAndTheGradeColoursFollowTheKind) {
  editor(1);
  addWordingLibrary();
  w_ = openWindow();
  ASSERT_NE(w_, nullptr);
  BoxScript script;
  TABCONTROL1_PAGE2& page = showTexts(*w_);
  script.reply(BOXREPLYOKAY);  // no dictionary
  script.dialog([](DIALOGWINDOW& d) {
    auto& dlg = dynamic_cast<DLGTEXTEINGABE&>(d);
    BBROWSER& grid = dlg.BBROWSERTEXT();
    // Looks the column up anew at each call, so the width is the current one even if changing the
    // kind rebuilds the columns.
    const auto noteWidth = [&grid] { return grid.GETOPENCOLUMN(platform::Symbol("NOTE"))->WIDTH(); };
    EXPECT_EQ(noteWidth(), 0);
    EXPECT_EQ(dlg.CTEXTEFILTER(), "Texte_ID=1");
    EXPECT_FALSE(grid.EDITABLE());
    // Width 50 shows the grades, 0 hides them. The order alternates between the two, so each step
    // has to change the width and a leftover value would be noticed. Kind 3 has no wordings and
    // shows the column all the same.
    const struct {
      int kind;
      int width;
    } kinds[] = {{2, 50}, {4, 0}, {3, 50}, {1, 0}, {5, 50}};
    for (const auto& k : kinds) {
      chooseKind(dlg, k.kind);
      EXPECT_EQ(noteWidth(), k.width) << k.kind;
      EXPECT_EQ(dlg.CTEXTEFILTER(), "Texte_ID=" + std::to_string(k.kind));
      EXPECT_TRUE(grid.ISVISIBLE());
    }
    // Kind 2: the area numbers on blue (odd) and yellow (even), the grades on their colours.
    chooseKind(dlg, 2);
    // The cells are read right after, so the grid has to be brought up to date with the new kind
    // first.
    grid.REFRESH();
    const QColor blue(102, 153, 255), yellow(255, 255, 0), grade1(0, 255, 0), grade2(102, 255, 0);
    // Rows count from 0 here: row 1 is wording 01-02 with grade 2, row 2 is wording 02-01 with
    // grade 1. Column 1 holds the area number, and columns 3 and 4 take the colour of the grade.
    EXPECT_EQ(grid.cellText(2, 1), "02");
    EXPECT_EQ(grid.cellBackground(1, 1), blue);
    EXPECT_EQ(grid.cellBackground(2, 1), yellow);
    EXPECT_EQ(grid.cellForeground(2, 1), QColor(0, 0, 0));
    EXPECT_EQ(grid.cellBackground(1, 3), grade2);
    EXPECT_EQ(grid.cellBackground(1, 4), grade2);
    EXPECT_EQ(grid.cellBackground(2, 4), grade1);
    // Kind 4 holds graded wordings too, but shows no grade colours.
    chooseKind(dlg, 4);
    grid.REFRESH();
    EXPECT_EQ(grid.cellText(1, 4), "nimmt an der Chor-AG teil.");
    EXPECT_NE(grid.cellBackground(1, 4), grade2);
    // A grade filter stays in force across kinds.
    chooseGrade(dlg, "3");
    // Only the added part of the filter. It starts with ".and." because it is joined to the
    // condition for the kind, as the complete filter below shows.
    EXPECT_EQ(dlg.CNOTENFILTER(), ".and.NOTE='3'");
    // Both wordings of kind 4 have grade 2, so the filter for 3 leaves nothing. An empty list
    // gives an empty wording and an empty area, not the last ones shown.
    EXPECT_EQ(dlg.selectedWording(), "");
    EXPECT_EQ(dlg.BEREICH().TEXTVALUE(), "");
    chooseKind(dlg, 2);
    EXPECT_EQ(dlg.wordings()->DBFILTER(), "Texte_ID=2.and.NOTE='3'");
    EXPECT_EQ(currentWording(dlg), "03-01 Lernen");
    // Two of the three wordings in area 03 have grade 3. Without the filter the kind's six rows
    // return.
    EXPECT_EQ(grid.shownRecords().size(), 2u);
    chooseGrade(dlg, " ");
    EXPECT_EQ(dlg.CNOTENFILTER(), "");
    EXPECT_EQ(grid.shownRecords().size(), 6u);
    dlg.PSHCANCEL();
  });
  page.oDCPSHEINGABE().CLICK();
}

TEST_F(TextEntryTest, GradesAreAssignedToARangeOfTheCurrentArea) {
  // Set before the editor setting is written, because it decides which settings file that goes to.
  SETGLOBAL(key::LTESSARON, true);  // the teacher-input edition, whose settings file says "Editor"
  editor(1);
  addWordingLibrary();
  int hints = 0;
  textPageServices().showHint = [&hints](WINDOW&, const std::string&) { ++hints; };
  struct Asked {
    std::string area;
    std::vector<std::string> ranks;
  };
  std::vector<Asked> asked;
  // One answer per expected question, used from the front. The second starts with 2, which means
  // cancelled, so its grade 5 must not appear anywhere. The third gives the rank as "1" and still
  // has to reach the wording stored as "01".
  std::vector<GradeRangeChoice> answers = {{1, "02", "03", "2"}, {2, "01", "03", "5"}, {1, "1", "1", " "}};
  // Takes the place of the range dialog and notes what it was offered, so the test can check later
  // that the ranks cover the whole area.
  textEntryDialogs().DLGNOTEZUORDNEN = [&](WINDOW&, const std::string& area, const std::vector<std::string>& ranks) {
    asked.push_back({area, ranks});
    GradeRangeChoice c = answers.front();
    answers.erase(answers.begin());
    return c;
  };
  w_ = openWindow();
  ASSERT_NE(w_, nullptr);
  BoxScript script;
  TABCONTROL1_PAGE2& page = showTexts(*w_);
  script.reply(BOXREPLYOKAY);  // no dictionary
  std::vector<std::string> notes;
  script.dialog([&notes](DIALOGWINDOW& d) {
    auto& dlg = dynamic_cast<DLGTEXTEINGABE&>(d);
    EXPECT_TRUE(dlg.oDCPSHNOTE().ISVISIBLE());
    dlg.PSHNOTE();  // kind 1: the box, nothing asked
    chooseKind(dlg, 2);
    chooseGrade(dlg, "3");  // the range covers the whole area, whatever the filter shows
    EXPECT_EQ(currentWording(dlg), "03-01 Lernen");
    // The filter shows ranks 01 and 02 only, yet rank 03 is changed as well, since the range
    // applies to the area and not to the visible rows.
    dlg.PSHNOTE();  // ranks 02 to 03 get grade 2
    dlg.PSHNOTE();  // cancelled: nothing changes
    chooseGrade(dlg, " ");
    // Goes back to the area "Lernen" explicitly, since lifting the filter may have moved the grid.
    dlg.SLEZIEL().typedText("03-", 3);
    dlg.PSHNOTE();  // rank 1 with no grade: cleared
    EXPECT_EQ(dlg.CNOTENFILTER(), "");
    DBMRVTEXTE_VO& t = *dlg.wordings();
    // The filter for kind 2 is still in force, so the walk meets exactly its six wordings. A
    // cleared grade reads as a blank, hence "03-01: " below.
    for (t.GOTOP(); !t.EOF(); t.SKIP()) notes.push_back(t.BEREICHNR() + "-" + t.RANG() + ":" + t.NOTE());
    dlg.PSHCANCEL();
  });
  script.reply(BOXREPLYOKAY);  // no grades for kind 1
  page.oDCPSHEINGABE().CLICK();
  // The dictionary box, the dialog and the box for kind 1. That third box came before any question
  // about a range, which is why asked holds three entries from four presses.
  ASSERT_EQ(script.shown().size(), 3u);
  EXPECT_EQ(script.shown()[2].text, QString::fromUtf8(kNoGradesForKind.data()));
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].area, "Lernen");
  EXPECT_EQ(asked[0].ranks, (std::vector<std::string>{"01", "02", "03"}));
  EXPECT_EQ(notes, (std::vector<std::string>{"01-01:1", "01-02:2", "02-01:1", "03-01: ", "03-02:2", "03-03:2"}));
  EXPECT_EQ(hints, 1);  // the wording hint is due once a day
}

TEST_F(TextEntryTest, TheButtonColumnStandsBesideTheEditor) {
  editor(1);
  addWordingLibrary();
  w_ = openWindow();
  ASSERT_NE(w_, nullptr);
  BoxScript script;
  TABCONTROL1_PAGE2& page = showTexts(*w_);
  script.reply(BOXREPLYOKAY);  // no dictionary
  script.dialog([](DIALOGWINDOW& d) {
    auto& dlg = dynamic_cast<DLGTEXTEINGABE&>(d);
    QWidget* surface = dlg.surface();
    // Controls may sit in different parents, so their own positions cannot be compared. Each frame
    // is mapped to the dialog's surface first.
    const auto frame = [surface](CONTROL& c) { return QRect(c.widget()->mapTo(surface, QPoint(0, 0)), c.widget()->size()); };
    // The smallest size is where controls would collide first. The large one shows that the
    // arrangement also holds when there is space to spare.
    for (QSize size : {dlg.dialog()->minimumSize(), QSize(1100, 760)}) {
      dlg.dialog()->resize(size);
      APP::pumpPendingEvents();
      const QRect editor = frame(dlg.OLECONTROL1());
      const QRect column = frame(dlg.GROUPBOX1());
      EXPECT_LT(editor.right(), column.left()) << size.width();
      // The column starts above the editor's lower edge. Together with the line before, this means
      // beside it and not diagonally below.
      EXPECT_LT(column.top(), editor.bottom());
      // The list type is spelled out because the controls are of different classes and the
      // compiler could not find a common pointer type by itself.
      for (CONTROL* button : std::initializer_list<CONTROL*>{&dlg.oDCPSHSAVE(), &dlg.oDCPSHCANCEL(), &dlg.oDCPSHALLE(),
                                                             &dlg.oDCPSHSPELL(), &dlg.CBNOTE()}) {
        EXPECT_FALSE(editor.intersects(frame(*button))) << button->NAMESYM().name();
        EXPECT_TRUE(column.contains(frame(*button))) << button->NAMESYM().name();
      }
      // The suggestions lie below the editor and the column; the grid takes the growth.
      EXPECT_GT(frame(dlg.CMBTEXTE()).top(), std::max(editor.bottom(), column.bottom()));
      EXPECT_GT(frame(dlg.BBROWSERTEXT()).top(), frame(dlg.CMBTEXTE()).bottom());
    }
    // Still at the large size from the last round, so this shows where the additional height went.
    EXPECT_GT(dlg.BBROWSERTEXT().widget()->height(), 300);
    dlg.dialog()->resize(dlg.dialog()->minimumSize());
    APP::pumpPendingEvents();
    EXPECT_TRUE(dlg.dialog()->grab().toImage().save(QDir::current().absoluteFilePath("texteingabe_aufbau.png")));
    dlg.PSHCANCEL();
  });
  page.oDCPSHEINGABE().CLICK();
}

}  // namespace
}  // namespace mv::testing

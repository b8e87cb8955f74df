// The subject canon window "Fächer-Verwaltung" with its subject dialogs, opened through its shell
// command over real tables; what it writes is read back as another workstation sees it.
#include <QColor>
#include <QComboBox>

#include "schoolyear/dlgaddfach.h"
#include "schoolyear/free_list.h"
#include "canon_fixture.h"

namespace mv::testing {
namespace {

using namespace platform::gui;

// Dialogs and message boxes run inside the click or command that opens them. A test therefore
// queues a handler with boxes().dialog or an answer with boxes().reply first and clicks
// afterwards. Handlers can be nested: the one for the canon window queues those for the add and
// edit dialogs.
class CanonWindow : public CanonTest {
 protected:
  void TearDown() override {
    // The report handler is registered outside the fixture and may hold references to locals of
    // the test that set it, so it is replaced by an empty one before the next test.
    provideRPTFREIELISTEN({});
    CanonTest::TearDown();
  }
  // Opens the window through the shell's command and runs work in it; the window is closed afterwards
  // when work left it open.
  void inWindow(const std::function<void(DLGFAECHER&)>& work) {
    WINSHELL shell(ShellMode::Admin);
    boxes().dialog([&](DIALOGWINDOW& d) {
      // The cast to a reference throws if the command opened some other dialog, so work never gets
      // a wrong window.
      auto& w = dynamic_cast<DLGFAECHER&>(d);
      work(w);
      // Work may have closed the window itself; the close button is clicked only while it is still
      // visible.
      if (d.dialog() && d.dialog()->isVisible()) w.oDCPSHCLOSE().CLICK();
    });
    // The handler above runs during this call. Checks placed after inWindow therefore read the
    // tables once the window has been closed.
    EXPECT_EQ(shell.dispatch("FAECHERKANON"), DispatchResult::Command);
  }
  // Queues the add dialog: it is checked for its opening values, filled and confirmed.
  void queueAdd(const char* name, const char* shortName, bool text = false) {
    // Captures by value because the handler runs after queueAdd has returned. The two names are
    // copied as pointers, so their text must outlive the dialog, as string literals do.
    boxes().dialog([=](DIALOGWINDOW& d) {
      auto& a = dynamic_cast<DLGADDFACH&>(d);
      a.FACH(name);
      a.KUERZEL(shortName);
      if (text) a.oDCRBDTEXT().CLICK();
      a.oDCPSHOK().CLICK();
    });
  }
  void add(DLGFAECHER& w, const char* name, const char* shortName, bool text = false) {
    // The order matters: the add dialog comes first, then the notice that follows its OK, and the
    // click that sets both off must be last.
    queueAdd(name, shortName, text);
    boxes().reply(BOXREPLYOKAY);  // "erscheint nicht automatisch auf dem Zeugnisformular"
    w.oDCPSHADD().CLICK();
  }
  // Chooses entry index (0-based) of the class chooser as the user does.
  static void chooseClass(DLGFAECHER& w, int index) {
    // In Qt, setting the index by program does not emit activated, which stands for the user's
    // choice, so the signal is sent by hand. Index 0 is 2b, 1 is 9z and 2 is 10x.
    w.CMBKLASSE().comboBox()->setCurrentIndex(index);
    emit w.CMBKLASSE().comboBox()->activated(index);
  }
  // Gives an empty text when no box has been shown, so a comparison fails cleanly instead of
  // reading the back of an empty list.
  QString lastBox() const { return boxes_->shown().empty() ? QString() : boxes_->shown().back().text; }
};

TEST_F(CanonWindow, OpensOnTheFirstClassWithItsSubjectsInOrder) {
  inWindow([&](DLGFAECHER& w) {
    EXPECT_EQ(w.CAPTION(), "Fächer-Verwaltung");
    // Item numbers of the chooser count from 1, while chooseClass takes an index from 0.
    EXPECT_EQ(w.CMBKLASSE().CURRENTITEMNO(), 1) << "2b, first in Art_Stufe";
    EXPECT_EQ(w.TXTBILDUNGSGANG().CAPTION(), "Grundschule");
    EXPECT_EQ(w.canon()->DBFILTER(), "ID_Bild=590.and. Stufe=2");
    BBROWSER& grid = w.FAECHERBROWSER();
    std::vector<std::string> captions;
    for (BDATACOLUMN* c : grid.COLUMNOPENLIST()) captions.push_back(c->CAPTION().toStdString());
    EXPECT_EQ(captions, (std::vector<std::string>{"Ausgewählt", "Stufe", "Fach-Kürzel", "Gewichtung", "Fach-Bezeichnung",
                                                  "Kernfach"}));
    // Grid columns count from 1 and rows from 0, so column 3 is "Fach-Kürzel". The fixture stores
    // Rel, D, SU, M for this class; the positions 4, 1, 3, 2 give the order expected here.
    EXPECT_EQ(shownColumn(grid, 3), (std::vector<std::string>{"D", "M", "SU", "Rel"})) << "order Fach_Nr";
    EXPECT_EQ(grid.CAPTIONHEIGHT(), 30);
    EXPECT_TRUE(grid.cellChecked(0, 1));
    EXPECT_EQ(grid.cellBackground(0, 5), QColor(152, 251, 152)) << "selected";
    EXPECT_EQ(grid.cellBackground(1, 5), QColor(211, 211, 211)) << "grade does not count";
    // Level and short name are fixed in the grid, whereas column 4, the weight, can be edited in
    // place.
    EXPECT_FALSE(grid.GETOPENCOLUMN(2)->EDITABLE());
    EXPECT_FALSE(grid.GETOPENCOLUMN(3)->EDITABLE());
    EXPECT_TRUE(grid.GETOPENCOLUMN(4)->EDITABLE());
    // The list is kept in upper case, so "Rel" appears as "REL" and a new short name can be
    // compared regardless of case.
    EXPECT_EQ(w.shortNamesInUse(), (std::vector<std::string>{"D", "M", "SU", "REL"}));
    // The move buttons stay disabled until CHKREIHENFOLGE is ticked.
    EXPECT_FALSE(w.oDCPSHHOCH().ISENABLED());
    screenshot(w, "faecher_verwaltung.png");

    // Another class: the view, the track text and the short names follow it.
    chooseClass(w, 1);  // 9z, as the user's choice
    EXPECT_EQ(w.canon()->DBFILTER(), "ID_Bild=592.and. Stufe=9");
    EXPECT_EQ(w.TXTBILDUNGSGANG().CAPTION(), "Hauptschule");
    EXPECT_EQ(shownColumn(grid, 3), (std::vector<std::string>{"E"}));
    EXPECT_EQ(w.shortNamesInUse(), (std::vector<std::string>{"E"}));
  });
}

TEST_F(CanonWindow, AddingNumbersTheSubjectWithoutSharingAGradeColumn) {
  inWindow([&](DLGFAECHER& w) {
    // The cursor stands on the third of four subjects, so position 5 below shows that a new
    // subject goes to the end and not behind the current one.
    goTo(w, "SU");
    boxes().dialog([](DIALOGWINDOW& d) {
      auto& a = dynamic_cast<DLGADDFACH&>(d);
      EXPECT_EQ(d.CAPTION(), "Fach hinzufügen");
      EXPECT_EQ(a.GEWICHTUNG(), 1);
      EXPECT_EQ(a.TYP(), "N");
      EXPECT_EQ(a.SLEKUERZEL().TEXTLIMIT(), 3);
      a.FACH("Kunst");
      a.KUERZEL("Ku");
      a.CHKKERNFACH().CHECKED(true);
      a.oDCPSHOK().CLICK();
    });
    // Answers the notice that comes after the add dialog has been confirmed.
    boxes().reply(BOXREPLYOKAY);
    w.oDCPSHADD().CLICK();
    EXPECT_EQ(boxes().shown().back().caption, "Bitte beachten");
    EXPECT_EQ(lastBox(), "Dieser neu hinzugefügte Eintrag im Fächerkanon erscheint nicht automatisch auf dem Zeugnisformular.");
    EXPECT_EQ(platform::ALLTRIM(w.canon()->KURZ()), "Ku") << "the cursor stands on the new subject";
    EXPECT_EQ(w.shortNamesInUse().back(), "KU");
  });
  EXPECT_EQ(subjectNumber("Ku", "FACH_NR"), 5) << "last position + 1";
  // Grade numbers 1, 2, 3 and 5 are taken in 590/2, so the gap at 4 is filled before 6 is used.
  EXPECT_EQ(subjectNumber("Ku", "NOTE_NR"), 4) << "the lowest free grade number, not 5 (Religion has it)";
  // The highest id is 20, and it belongs to "Englisch" of track 592. Counting within the view
  // alone would give 15.
  EXPECT_EQ(subjectNumber("Ku", "ID_FACH"), 21) << "highest id of the whole canon + 1";
  EXPECT_EQ(subjectNumber("Ku", "ID_PROFIL"), 7) << "from the current subject";
  EXPECT_EQ(subjectNumber("Ku", "ID_BILD"), 590);
  EXPECT_EQ(subjectNumber("Ku", "STUFE"), 2);
  // KILL marks a subject the user added; the delete button accepts just those subjects.
  EXPECT_TRUE(subject("Ku", "KILL").asLogic());
  EXPECT_TRUE(subject("Ku", "KERNFACH").asLogic());
  for (const char* f : {"AUSWAHL", "AUSWAHL1", "AUSWAHL2"}) EXPECT_FALSE(subject("Ku", f).asLogic()) << f;
  // Adding also writes a record with the same id to the index-card table.
  EXPECT_EQ(fieldOf(nkkSubjectTablePath(), "KURZ", Usual("Ku"), "ID_FACH").asInteger(), 21);
  EXPECT_TRUE(fieldOf(nkkSubjectTablePath(), "KURZ", Usual("Ku"), "BILD_NEU").asLogic());
  expectCanonSound();
}

TEST_F(CanonWindow, TheFirstSubjectOfAnEmptyViewIsNumberOne) {
  inWindow([&](DLGFAECHER& w) {
    chooseClass(w, 2);  // 10x: no subjects
    // A failed ASSERT leaves the lambda but not the test; inWindow still closes the window
    // afterwards.
    ASSERT_TRUE(w.FAECHERBROWSER().shownRecords().empty());
    add(w, "Technik", "Te");
  });
  EXPECT_EQ(subjectNumber("Te", "FACH_NR"), 1);
  EXPECT_EQ(subjectNumber("Te", "NOTE_NR"), 1);
  // There is no current subject to take the profile from, so it is 0.
  EXPECT_EQ(subjectNumber("Te", "ID_PROFIL"), 0);
  EXPECT_EQ(subjectNumber("Te", "STUFE"), 10);
}

// The add dialog's checks, in their order; each refusal keeps the dialog open with its values.
struct AddCheck {
  const char* name;
  const char* shortName;
  // The exact text of the box expected for this input; it tells which check refused it.
  const char* text;
  const char* caption;
};
// Blanks at the ends do not count as blanks in the input: "  " is reported as missing, and " su "
// is compared as "SU" and found in use. A blank in the middle, as in "L S", is refused as such.
const AddCheck kAddChecks[] = {
    {"Dt. Lit", "DL", "Das Zeichen . darf nicht in der Eingabe vorkommen.", "Wichtiger Hinweis"},
    {"Lesen", "L S", "Es darf kein Leerzeichen in der Eingabe vorkommen.", "Wichtiger Hinweis"},
    {"Lesen", "L;", "Das Zeichen ; darf nicht in der Eingabe vorkommen.", "Wichtiger Hinweis"},
    {"", "Le", "Fachbezeichnung und Fachkürzel müssen angegeben werden!", "Info"},
    {"Lesen", "  ", "Fachbezeichnung und Fachkürzel müssen angegeben werden!", "Info"},
    {"Lesen", " su ", "Das Fachkürzel wird bereits benutzt. Bitte ein anderes eingeben!", "Hinweis"},
    {"Lesen", "rel", "Das Fachkürzel wird bereits benutzt. Bitte ein anderes eingeben!", "Hinweis"},
};

TEST_F(CanonWindow, TheAddDialogRefusesWhatCannotBeASubject) {
  for (const AddCheck& c : kAddChecks) {
    SCOPED_TRACE(std::string(c.name) + "/" + c.shortName);
    // Each row gets a fresh dialog with the list of short names already in upper case. It is never
    // run, so its methods and buttons are used directly.
    DLGADDFACH a(nullptr, {"D", "M", "SU", "REL"});
    a.FACH(c.name);
    a.KUERZEL(c.shortName);
    boxes().reply(BOXREPLYOKAY);
    a.oDCPSHOK().CLICK();
    ASSERT_FALSE(boxes().shown().empty());
    EXPECT_EQ(boxes().shown().back().text.toStdString(), c.text);
    EXPECT_EQ(boxes().shown().back().caption.toStdString(), c.caption);
    EXPECT_EQ(a.RESULT(), 0) << "still open";
  }
  DLGADDFACH a(nullptr, {"D"});
  a.FACH("Lesen mit Freude");  // blanks in a name are fine
  a.KUERZEL("Lesen");
  // The setter cuts "Lesen" to "Les", so an overlong short name does not reach the checks this
  // way.
  EXPECT_EQ(a.KUERZEL(), "Les") << "three characters at most";
  a.oDCRBDTEXT().CLICK();
  EXPECT_EQ(a.GEWICHTUNG(), 0) << "a text subject weighs nothing";
  a.oDCRBDNOTE().CLICK();
  // Switching to text set the weight to 0 and switching back leaves it there. OK accepts the 0, as
  // the result 1 below shows.
  EXPECT_EQ(a.GEWICHTUNG(), 0) << "Note does not fill it again";
  a.oDCPSHOK().CLICK();
  EXPECT_EQ(a.RESULT(), 1);
}

TEST_F(CanonWindow, EditingAppliesTheChecksToWhatTheUserMayChange) {
  inWindow([&](DLGFAECHER& w) {
    // A delivered subject: only weight, core subject and promotion flag can change.
    goTo(w, "M");
    boxes().dialog([](DIALOGWINDOW& d) {
      auto& e = dynamic_cast<DLGEDITFACH&>(d);
      EXPECT_EQ(d.CAPTION(), "Fach bearbeiten");
      EXPECT_FALSE(e.SLEFACH().ISENABLED());
      EXPECT_FALSE(e.SLEKUERZEL().ISENABLED());
      EXPECT_FALSE(e.RBDTEXT().ISENABLED());
      // "M" is the fixture's one subject with NOTCOUNTED set.
      EXPECT_TRUE(e.NOTERELEVANT());
      e.GEWICHTUNG(3);
      e.oDCPSHOK().CLICK();
    });
    w.oDCPSHEDIT().CLICK();
    // An own subject: its own short name is kept, another subject's refused, a dot refused.
    goTo(w, "Rel");
    // All refusals happen in one opening of the dialog: after each box it is still open, and the
    // next value is tried in the same fields.
    boxes().dialog([&](DIALOGWINDOW& d) {
      auto& e = dynamic_cast<DLGEDITFACH&>(d);
      EXPECT_EQ(e.FACH(), "Religion");
      e.SLEKUERZEL().TEXTVALUE("SU");
      boxes().reply(BOXREPLYOKAY);
      e.oDCPSHOK().CLICK();
      EXPECT_EQ(lastBox(), "Das Fachkürzel wird bereits benutzt. Bitte ein anderes eingeben!");
      e.SLEKUERZEL().TEXTVALUE("Rel");
      e.FACH("ev. Religion");
      boxes().reply(BOXREPLYOKAY);
      e.oDCPSHOK().CLICK();
      EXPECT_EQ(lastBox(), "Das Zeichen . darf nicht in der Eingabe vorkommen.");
      e.FACH("Religion evangelisch");
      // TEXTVALUE puts all four characters into the field, unlike the short-name setter of the add
      // dialog, so here the length check has to refuse them.
      e.SLEKUERZEL().TEXTVALUE("Rlgn");
      boxes().reply(BOXREPLYOKAY);
      e.oDCPSHOK().CLICK();
      EXPECT_EQ(lastBox(), "Das Fachkürzel darf höchstens 3 Zeichen lang sein.");
      e.SLEKUERZEL().TEXTVALUE("ev");
      e.oDCPSHOK().CLICK();
      EXPECT_EQ(e.RESULT(), 1);
    });
    w.oDCPSHEDIT().CLICK();
    // The open window must drop the old short name and take the new one at once; otherwise "Rel"
    // would stay blocked for a new subject.
    const std::vector<std::string>& inUse = w.shortNamesInUse();
    EXPECT_EQ(std::count(inUse.begin(), inUse.end(), "EV"), 1);
    EXPECT_EQ(std::count(inUse.begin(), inUse.end(), "REL"), 0);
  });
  EXPECT_EQ(subjectNumber("M", "GEWICHTUNG"), 3);
  EXPECT_EQ(text(subject("ev", "BEZEICH")), "Religion evangelisch");
  // Looked up by id 14 because the short name is what changed. It shows that the existing
  // index-card record was altered.
  EXPECT_EQ(text(fieldOf(nkkSubjectTablePath(), "ID_FACH", Usual(int64_t{14}), "KURZ")), "ev") << "index card follows";
}

TEST_F(CanonWindow, DeletingOnlyOwnSubjectsAndTheirShortNameIsFreeAgain) {
  inWindow([&](DLGFAECHER& w) {
    // "D" has KILL false in the fixture, so the refusal comes without the question that "Rel"
    // gets.
    goTo(w, "D");
    boxes().reply(BOXREPLYOKAY);
    w.oDCPSHKILL().CLICK();
    EXPECT_EQ(lastBox(), "Es können nur selbst hinzugefügte Fächer gelöscht werden!");
    goTo(w, "Rel");
    boxes().reply(BOXREPLYNO);
    w.oDCPSHKILL().CLICK();
    EXPECT_EQ(boxes().shown().back().caption, "Abfrage");
    EXPECT_EQ(boxes().shown().back().defaultButton, BOXREPLYNO);
    // Read from the table while the window is still open, so a record deleted in spite of the
    // answer would be missed here.
    EXPECT_EQ(order(590, 2).size(), 4u) << "No deletes nothing";
    boxes().reply(BOXREPLYYES);
    w.oDCPSHKILL().CLICK();
    EXPECT_EQ(shownColumn(w.FAECHERBROWSER(), 3), (std::vector<std::string>{"D", "M", "SU"}));
    // The deleted subject was the last in the view; the cursor has to move back to a live one, not
    // stay behind the end.
    EXPECT_FALSE(w.canon()->EOF());
    add(w, "Religion neu", "Rel");  // the short name is free again at once
  });
  EXPECT_EQ(order(590, 2), (std::vector<std::string>{"D", "M", "SU", "Rel"}));
  EXPECT_EQ(subjectNumber("D", "FACH_NR"), 1) << "nothing renumbered";
  // The highest id left is 20, so the new "Rel" gets 21. Finding 21 and not 14 under this short
  // name shows that the old record is gone.
  EXPECT_EQ(fieldOf(nkkSubjectTablePath(), "KURZ", Usual("Rel"), "ID_FACH").asInteger(), 21)
      << "the old index-card record went with the subject, the new one came";
  expectCanonSound();
}

TEST_F(CanonWindow, MovingSwapsPositionsAndTheTextsFollow) {
  inWindow([&](DLGFAECHER& w) {
    // Ticking the box shows an information box and needs an answer; clearing it again further down
    // needs none.
    boxes().reply(BOXREPLYOKAY);
    w.CHKREIHENFOLGE().CLICK();
    EXPECT_EQ(boxes().shown().back().caption, "Information");
    EXPECT_TRUE(lastBox().startsWith("Sie können nun über die Schaltflächen 'Hoch' bzw. 'Runter'"));
    EXPECT_TRUE(w.oDCPSHHOCH().ISENABLED());
    goTo(w, "SU");
    // "SU" at position 3 and "M" at position 2 exchange their positions. The two texts of "SU" in
    // "Verbal.dbf" must change from 3 to 2 with it, which expectCanonSound checks at the end.
    w.oDCPSHHOCH().CLICK();  // the third of four
    EXPECT_EQ(platform::ALLTRIM(w.canon()->KURZ()), "SU") << "the cursor moves with the subject";
    EXPECT_EQ(shownColumn(w.FAECHERBROWSER(), 3), (std::vector<std::string>{"D", "SU", "M", "Rel"}));
    goTo(w, "D");
    w.oDCPSHHOCH().CLICK();  // the first: nothing
    goTo(w, "Rel");
    w.oDCPSHRUNTER().CLICK();  // the last: nothing
    w.CHKREIHENFOLGE().CLICK();
    EXPECT_FALSE(w.oDCPSHRUNTER().ISENABLED());
  });
  EXPECT_EQ(order(590, 2), (std::vector<std::string>{"D", "SU", "M", "Rel"}));
  // The grade number ties a subject to its grade column, so a move that took it along would put
  // grades under another subject.
  EXPECT_EQ(subjectNumber("SU", "NOTE_NR"), 3) << "grade numbers never move";
  EXPECT_EQ(subjectNumber("M", "NOTE_NR"), 2);
  expectCanonSound();
}

// Adds, moves and deletes in turn: a text subject beside grade subjects, a grade subject moved past a
// text subject, deletes in the middle. Afterwards the canon keeps its rules.
TEST_F(CanonWindow, ATableOfChangesKeepsGradeColumnsAndTextsInStep) {
  struct Step {
    enum Kind { Add, AddText, Up, Down, Delete } kind;
    const char* shortName;
  };
  // The order develops as follows: after the two moves of "M" it is D, SU, Rel, M, Fö, Ku.
  // Deleting "Ku" and adding "Mu" puts "Mu" last. Moving "Rel" up and "SU" down gives D, Rel, M,
  // SU, Fö, Mu. "Fö" then goes, and "Ag" is added last and moves above "Mu".
  const Step steps[] = {{Step::Add, "Ku"},    {Step::AddText, "Fö"}, {Step::Up, "Fö"},     {Step::Down, "M"},
                        {Step::Down, "M"},   {Step::Delete, "Ku"},  {Step::Add, "Mu"},    {Step::Up, "Rel"},
                        {Step::Down, "SU"},  {Step::Delete, "Fö"},  {Step::AddText, "Ag"}, {Step::Up, "Ag"}};
  inWindow([&](DLGFAECHER& w) {
    // Without the tick the move buttons are disabled and the Up and Down steps would do nothing.
    boxes().reply(BOXREPLYOKAY);
    w.CHKREIHENFOLGE().CLICK();
    for (const Step& s : steps) {
      SCOPED_TRACE(s.shortName);
      switch (s.kind) {
        case Step::Add:
        case Step::AddText:
          // The short name also serves as the subject's name, which is allowed because it has no
          // dot.
          add(w, s.shortName, s.shortName, s.kind == Step::AddText);
          break;
        case Step::Up:
        case Step::Down:
          goTo(w, s.shortName);
          (s.kind == Step::Up ? w.oDCPSHHOCH() : w.oDCPSHRUNTER()).CLICK();
          break;
        case Step::Delete:
          goTo(w, s.shortName);
          boxes().reply(BOXREPLYYES);
          w.oDCPSHKILL().CLICK();
          break;
      }
      // Checked after every step, so the trace names the change that broke a rule and a later step
      // cannot hide it.
      expectCanonSound();
    }
  });
  EXPECT_EQ(order(590, 2), (std::vector<std::string>{"D", "Rel", "M", "SU", "Ag", "Mu"}));
  // At that moment 1, 2, 3 and 5 belong to the first four subjects and "Fö" holds another number,
  // so 4 is the lowest one free.
  EXPECT_EQ(subjectNumber("Mu", "NOTE_NR"), 4) << "the grade number Ku left";
  EXPECT_EQ(fieldOf(verbal(), "BARCODE", Usual("0000001"), "FACH_NR").asInteger(), subjectNumber("SU", "FACH_NR"));
}

TEST_F(CanonWindow, The49thSubjectIsRefused) {
  std::vector<TableRecord> rows;
  // Positions rise while grade numbers fall, from 48 at position 1 to 1 at position 48. Together
  // they use up the whole range of 1 to 48.
  for (int64_t g = 1; g <= 48; ++g)
    rows.push_back({{{"ID_FACH", Usual(100 + g)}, {"ID_BILD", Usual(int64_t{590})}, {"STUFE", Usual(int64_t{2})},
                     {"FACH_NR", Usual(g)}, {"NOTE_NR", Usual(49 - g)}, {"KURZ", Usual("F" + std::to_string(g))},
                     {"TYP", Usual("N")}}});
  // Replaces the fixture's canon but not its texts, which now belong to no subject.
  // expectCanonSound would fail on them and is not called here.
  writeDeclared("DBFAECHERKANON", canon(), rows);
  inWindow([&](DLGFAECHER& w) {
    // Just a box is answered; no handler for the add dialog is queued, because the refusal comes
    // before it opens.
    boxes().reply(BOXREPLYOKAY);
    w.oDCPSHADD().CLICK();  // no dialog opens
    EXPECT_EQ(boxes().shown().back().caption, "Hinweis");
    EXPECT_TRUE(lastBox().startsWith("Alle 48 Notenspalten")) << lastBox().toStdString();
  });
  EXPECT_EQ(readLive(canon()).size(), 48u);
}

TEST_F(CanonWindow, NothingHappensOnAnEmptyView) {
  inWindow([&](DLGFAECHER& w) {
    chooseClass(w, 2);  // 10x
    // The tick is set directly and not by a click, so no information box appears.
    w.CHKREIHENFOLGE().CHECKED(true);
    // The buttons are enabled by hand so that the clicks reach their code and the empty view
    // itself is what is tested.
    w.oDCPSHHOCH().ENABLE();
    w.oDCPSHRUNTER().ENABLE();
    const size_t before = boxes().shown().size();
    for (PUSHBUTTON* b : {&w.oDCPSHEDIT(), &w.oDCPSHKILL(), &w.oDCPSHHOCH(), &w.oDCPSHRUNTER()}) b->CLICK();
    EXPECT_EQ(boxes().shown().size(), before) << "no dialog and no box";
  });
  EXPECT_EQ(readLive(canon()).size(), std::size(kCanon)) << "no record written or appended";
}

TEST_F(CanonWindow, ATickGoesIntoTheSelectionOfTheHalfYear) {
  SETGLOBAL(key::NHALBJAHR, int64_t{2});
  inWindow([&](DLGFAECHER& w) {
    BBROWSER& grid = w.FAECHERBROWSER();
    // Row 1 counts from 0 and is "M"; column 1 counts from 1 and is the tick.
    grid.clickCell(1, 1);  // "M": not selected
    EXPECT_TRUE(grid.cellChecked(1, 1));
  });
  EXPECT_TRUE(subject("M", "AUSWAHL").asLogic());
  // In half-year 2 the tick goes into the general selection and into AUSWAHL2, while the selection
  // of the first half-year stays as it was.
  EXPECT_TRUE(subject("M", "AUSWAHL2").asLogic());
  EXPECT_FALSE(subject("M", "AUSWAHL1").asLogic());
}

TEST_F(CanonWindow, PrintingHandsTheViewToTheListReport) {
  std::vector<FreeListRequest> requests;
  std::vector<std::string> printed;
  // The handler walks the server to its end while the window is open. The copied requests are
  // later read for their title and columns, not for their server.
  provideRPTFREIELISTEN([&](const FreeListRequest& r) {
    requests.push_back(r);
    for (r.server->GOTOP(); !r.server->EOF(); r.server->SKIP()) printed.push_back(platform::ALLTRIM(r.server->FIELDGET("KURZ").asString()));
  });
  inWindow([&](DLGFAECHER& w) {
    goTo(w, "SU");
    w.oDCPSHDRUCKEN().CLICK();
    // The walk through the view moved to its end, so the window has to put the cursor back on the
    // subject it was on.
    EXPECT_EQ(platform::ALLTRIM(w.canon()->KURZ()), "SU") << "the cursor returns";
  });
  ASSERT_EQ(requests.size(), 1u);
  const FreeListRequest& r = requests[0];
  EXPECT_EQ(r.title, "Fächerkanon Klasse 2b   (GS2b)");
  EXPECT_FALSE(r.landscape);
  EXPECT_TRUE(r.preview);
  std::vector<std::string> fields;
  for (const FreeListColumn& c : r.columns) fields.push_back(c.field);
  // The columns are handed over in the order of the grid, with the table's field names instead of
  // the captions.
  EXPECT_EQ(fields, (std::vector<std::string>{"AUSWAHL", "STUFE", "KURZ", "GEWICHTUNG", "BEZEICH", "KERNFACH"}));
  EXPECT_EQ(r.columns[0].caption, "Ausgewählt");
  EXPECT_EQ(r.columns[0].width, 80);
  EXPECT_EQ(printed, (std::vector<std::string>{"D", "M", "SU", "Rel"})) << "the view in its order";
}

TEST_F(CanonWindow, ClosingAsksAboutMoreThan25GradesAndPacks) {
  std::vector<TableRecord> rows;
  // Gives 26 selected grade subjects, one more than closing accepts without asking. KILL is set
  // for the last one alone, so that it can be deleted below.
  for (int64_t g = 1; g <= 26; ++g)
    rows.push_back({{{"ID_FACH", Usual(100 + g)}, {"ID_BILD", Usual(int64_t{590})}, {"STUFE", Usual(int64_t{2})},
                     {"FACH_NR", Usual(g)}, {"NOTE_NR", Usual(g)}, {"KURZ", Usual("F" + std::to_string(g))},
                     {"TYP", Usual("N")}, {"AUSWAHL", Usual(true)}, {"KILL", Usual(g == 26)}}});
  // A selected text subject. If it were counted, 26 would still be left after the deletion and the
  // second close would ask again.
  rows.push_back({{{"ID_FACH", Usual(int64_t{200})}, {"ID_BILD", Usual(int64_t{590})}, {"STUFE", Usual(int64_t{2})},
                   {"FACH_NR", Usual(int64_t{27})}, {"NOTE_NR", Usual(int64_t{27})}, {"KURZ", Usual("T")},
                   {"TYP", Usual("V")}, {"AUSWAHL", Usual(true)}}});
  writeDeclared("DBFAECHERKANON", canon(), rows);
  WINSHELL shell(ShellMode::Admin);
  boxes().dialog([&](DIALOGWINDOW& d) {
    auto& w = dynamic_cast<DLGFAECHER&>(d);
    // Queued inside the handler, since the question comes up when the close button is clicked.
    boxes().reply(BOXREPLYNO);
    w.oDCPSHCLOSE().CLICK();
    EXPECT_EQ(lastBox(), "Sind Sie sicher, dass dieser Fächerkanon mehr als 25 Noten enthalten soll?");
    EXPECT_EQ(boxes().shown().back().defaultButton, BOXREPLYNO);
    EXPECT_TRUE(d.dialog()->isVisible()) << "No keeps the window open";
    goTo(w, "F26");
    boxes().reply(BOXREPLYYES);
    w.oDCPSHKILL().CLICK();  // 25 selected grade subjects are left; the text subject does not count
    // No answer is queued for this click: 25 is the most that closes without the question.
    w.oDCPSHCLOSE().CLICK();
  });
  shell.dispatch("FAECHERKANON");
  DBSERVER t(canon(), true, true);
  // There were 27 records, and RECCOUNT counts deleted ones too until the table is packed. 26
  // therefore proves the pack, not just the deletion.
  EXPECT_EQ(t.RECCOUNT(), 26) << "packed: the deleted subject is gone for good";
}

TEST_F(CanonWindow, ThePackIsSkippedQuietlyWhileAnotherWorkstationHasTheCanonOpen) {
  inWindow([&](DLGFAECHER& w) {
    goTo(w, "Rel");
    boxes().reply(BOXREPLYYES);
    w.oDCPSHKILL().CLICK();
    // Packing needs the table to itself, so keeping it open elsewhere is enough to prevent it. The
    // lock comes after the deletion, which has to succeed first.
    lockElsewhere(canon(), "KURZ", Usual("D"));  // the table stays open there
    const size_t before = boxes().shown().size();
    w.oDCPSHCLOSE().CLICK();
    EXPECT_EQ(boxes().shown().size(), before) << "no message";
    // inWindow relies on this as well: it does not click the close button of a window that has
    // gone.
    EXPECT_FALSE(w.dialog()->isVisible()) << "the window ends anyway";
  });
  releaseOthers();
  DBSERVER t(canon(), true, true);
  // All five records are still in the table, while the count of live ones below is four.
  EXPECT_EQ(t.RECCOUNT(), static_cast<int64_t>(std::size(kCanon))) << "the deleted record stays until a later pack";
  EXPECT_EQ(readLive(canon()).size(), std::size(kCanon) - 1);
}

TEST_F(CanonWindow, TheMenuItemUnderBearbeitenSendsFaecherkanon) {
  WINSHELL shell(ShellMode::Admin);
  EXPECT_EQ(shell.menu().idOf(Symbol("FAECHERKANON")), 4900);
  EXPECT_EQ(shell.menu().CAPTION(4900), "Fächerkanon");
  // Queued before the menu action is triggered, because the window opens and has to be closed
  // within that call.
  boxes().dialog([](DIALOGWINDOW& d) {
    EXPECT_EQ(d.CAPTION(), "Fächer-Verwaltung");
    dynamic_cast<DLGFAECHER&>(d).oDCPSHCLOSE().CLICK();
  });
  shell.menu().action(4900)->trigger();
}

}  // namespace
}  // namespace mv::testing

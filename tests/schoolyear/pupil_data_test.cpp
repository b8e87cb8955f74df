// The pupil master data: the chooser "Schülerdaten", the dialog's value cycles and refusals, and the add
// and edit paths over a real pupil table (what reaches the table, what the barcode is, the lock the
// edit holds while its dialog is open).
#include <QLabel>
#include <algorithm>
#include <QPushButton>

#include "data/lookup_tables.h"
#include "platform/runtime/date.h"
#include "schoolyear/dlgaddpupil.h"
#include "schoolyear/pupil_master_data.h"
#include "class_setup_fixture.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::CTOD;
using platform::DTOC;

// Drives the pupil dialogs over real tables. The dialog's cycles are tested on objects that are
// never shown, while the add and edit tests queue a lambda that runs inside the open dialog and
// then compare the stored fields. The classes added here supply the levels on which the career
// button depends.
class PupilData : public ClassSetupTest {
 protected:
  void SetUp() override {
    ClassSetupTest::SetUp();
    // Community-school classes of levels 9, 10 and 8, and a report form for the Realschule class.
    auto t = std::make_unique<DBSERVER>(classes(), true, false);
    // Each pair is class id and level, so class 71 becomes "G9", 72 "G10" and 73 "G8".
    for (auto [id, level] : {std::pair{71, 9}, {72, 10}, {73, 8}}) {
      ASSERT_TRUE(t->APPEND());
      t->FIELDPUT("ID_KLASSE", Usual(int64_t{id}));
      t->FIELDPUT("ART", Usual("7"));
      t->FIELDPUT("STUFE", Usual(int64_t{level}));
      t->FIELDPUT("KLASSE", Usual("G" + std::to_string(level)));
    }
    // The table is closed before setClass works on the same file.
    t->CLOSE();
    // The adding test expects this form number in each pupil that joins class 31.
    setClass(31, "ID_FORM", Usual(int64_t{4711}));
  }
  // The pupil table as the entry window holds it, on the pupil with that barcode.
  std::unique_ptr<DBSCHUELER_VO> pupilServer(const char* barcode = nullptr) {
    auto p = std::make_unique<DBSCHUELER_VO>(Usual(pupils()), Usual(true), Usual(false));
    EXPECT_TRUE(p->USED());
    // Order 0 means record order, so without a barcode the server stays on the first record. With
    // a barcode the loop stops at the match, or at the end of the table if there is none.
    p->SETORDER(0);
    p->GOTOP();
    while (barcode && !p->EOF() && platform::RTRIM(p->BARCODE()) != barcode) p->SKIP();
    return p;
  }
  // Presses the button n times and gives the shown texts.
  static std::vector<std::string> presses(PUSHBUTTON& button, FIXEDTEXT& shown, int n) {
    // The caption is read after each click, so the list holds n texts and leaves out the one shown
    // before. The dialog keeps its state, and a later call goes on from the last text.
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
      button.CLICK();
      out.push_back(shown.CAPTION().toStdString());
    }
    return out;
  }
};

TEST_F(PupilData, ChooserStartsOnEditing) {
  DLGSCHUELERDATENWAHL chooser(nullptr);
  EXPECT_EQ(chooser.CAPTION(), "Schülerdaten");
  EXPECT_EQ(chooser.RADIOBUTTONGROUP1().CAPTION(), "Was wollen Sie tun?");
  // "2" is the preset choice, editing; the delete button turns it into "3" below.
  EXPECT_EQ(chooser.ERGEBNIS(), "2");
  boxes().dialog([](DIALOGWINDOW& d) {
    // The cast to a reference throws if a different dialog turns up, so the test cannot go on with
    // the wrong one.
    auto& c = dynamic_cast<DLGSCHUELERDATENWAHL&>(d);
    c.RBDKILL().CLICK();
    c.oDCPSHOK().CLICK();
  });
  chooser.SHOW();
  // RESULT is 1 after OK and 2 after Cancel, as the second chooser shows.
  EXPECT_EQ(chooser.RESULT(), 1);
  EXPECT_EQ(chooser.ERGEBNIS(), "3");
  DLGSCHUELERDATENWAHL cancelled(nullptr);
  boxes().dialog([](DIALOGWINDOW& d) { dynamic_cast<DLGSCHUELERDATENWAHL&>(d).oDCPSHCANCEL().CLICK(); });
  cancelled.SHOW();
  EXPECT_EQ(cancelled.RESULT(), 2);
}

TEST_F(PupilData, ValueButtonsStepThroughTheirLists) {
  DLGADDPUPIL dlg(nullptr);
  EXPECT_EQ(dlg.CAPTION(), "Schüler hinzufügen");
  EXPECT_EQ(dlg.GESCHLECHT(), "") << "no sex preset";
  EXPECT_EQ(dlg.RELUNTER(), "---");
  EXPECT_EQ(dlg.CMBRELU_ART().CURRENTITEMNO(), 0);
  EXPECT_EQ(DLGADDPUPIL::GETRELU_ART(),
            (std::vector<std::string>{"---", "konfessionell-kooperativ erteilt", "1. Halbjahr: ev, 2. Halbjahr: rk",
                                      "1. Halbjahr: rk, 2. Halbjahr: ev"}));
  EXPECT_EQ(dlg.NIVEAU(), "");
  EXPECT_EQ(dlg.TXTGMSRUECKMELDUNG().CAPTION(), "");
  EXPECT_EQ(dlg.GMS_SCHULLAUFBAHN(), 0);
  EXPECT_EQ(dlg.oDCPSHNIVEAU().TOOLTIPTEXT(), "Definitionen aufrufen");
  EXPECT_EQ(dlg.TXTGESCHLECHT().FONT().FONTNAME(), "Courier New");

  // The first press leaves the empty preset; from then on only two values alternate, so the user
  // cannot get back to "no sex".
  EXPECT_EQ(presses(dlg.oDCPSHGESCHLECHT(), dlg.TXTGESCHLECHT(), 3),
            (std::vector<std::string>{"weibl.", "männl.", "weibl."}));
  // Seven values follow "---", and the eighth press returns to it.
  EXPECT_EQ(presses(dlg.oDCPSHRELUNTER(), dlg.TXTRELUNTER(), 8),
            (std::vector<std::string>{"ev", "rk", "ale", "isl", "syr", "jüd", "ak", "---"}));
  dlg.RELUNTER("rk                  ");  // as the table gives it
  // The padding is ignored: the step goes from "rk" to its successor "ale".
  EXPECT_EQ(presses(dlg.oDCPSHRELUNTER(), dlg.TXTRELUNTER(), 1), (std::vector<std::string>{"ale"}));
  dlg.RELUNTER("Ethik");
  // A text outside the list steps to "ev", just as "---" does.
  EXPECT_EQ(presses(dlg.oDCPSHRELUNTER(), dlg.TXTRELUNTER(), 1), (std::vector<std::string>{"ev"}));
  // A default button would be pressed by the Enter key and change the value unnoticed.
  EXPECT_FALSE(dlg.oDCPSHRELUNTER().button()->isDefault());
  EXPECT_TRUE(dlg.oDCPSHRELUNTER().ISENABLED());

  // The class decides which buttons work, so it has to be set before the level button is pressed.
  dlg.IDKLASSE(31);  // Realschule
  EXPECT_EQ(presses(dlg.oDCPSHNIVEAU(), dlg.TXTNIVEAU(), 4), (std::vector<std::string>{"M", "---", "G", "M"}));
  dlg.NIVEAU("-");  // "---" as stored
  // The stored "-" takes the place of "---" in the cycle, so "G" follows as it did above.
  EXPECT_EQ(presses(dlg.oDCPSHNIVEAU(), dlg.TXTNIVEAU(), 1), (std::vector<std::string>{"G"}));

  dlg.IDKLASSE(71);  // community school, level 9
  EXPECT_EQ(presses(dlg.oDCPSHGMSRUECKMELDUNG(), dlg.TXTGMSRUECKMELDUNG(), 3),
            (std::vector<std::string>{"HS-Abschluss in Klasse 9", "--", "HS-Abschluss in Klasse 9"}));
  // Three presses from 0 end on the text again, whose value is 1.
  EXPECT_EQ(dlg.GMS_SCHULLAUFBAHN(), 1);
  dlg.IDKLASSE(72);  // level 10: the level-9 text counts as none
  // The 1 from level 9 is still set. The first press gives 3, as if starting from nothing, then
  // come 4 and 0, the last shown as "--".
  std::vector<int> values;
  for (int i = 0; i < 3; ++i) {
    dlg.oDCPSHGMSRUECKMELDUNG().CLICK();
    values.push_back(dlg.GMS_SCHULLAUFBAHN());
  }
  EXPECT_EQ(values, (std::vector<int>{3, 4, 0}));
  EXPECT_EQ(dlg.TXTGMSRUECKMELDUNG().CAPTION(), "--");
  dlg.GMS_SCHULLAUFBAHN(2);  // no text of its own: the text stays
  EXPECT_EQ(dlg.TXTGMSRUECKMELDUNG().CAPTION(), "--");
  // The value is kept although the caption does not change; the editing test relies on this to
  // write a stored 2 back.
  EXPECT_EQ(dlg.GMS_SCHULLAUFBAHN(), 2);
}

TEST_F(PupilData, LevelAndCareerButtonsRefuseOtherClasses) {
  struct Case {
    int64_t classId;
    bool level;  // the level button, else the career button
    const char* text;
  };
  // Class 31 passes the level check but is refused by the career button. Class 73 is a community
  // school of level 8, so it fails on the level and gets a text of its own. The unknown id 999 is
  // refused like a class of the wrong kind.
  const Case cases[] = {
      {11, true, "Eingabe nur für REALSCHULE möglich!"},
      {999, true, "Eingabe nur für REALSCHULE möglich!"},
      {31, false, "Eingabe nur für GMS (Stufen 9 und 10) möglich!"},
      {999, false, "Eingabe nur für GMS (Stufen 9 und 10) möglich!"},
      {73, false, "Eingabe nur für GMS Klassenstufen 9 und 10 möglich!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The list of shown boxes outlasts each case, so it is emptied to let the count of one below
    // hold.
    platform::gui::DialogBroker::instance().clearShown();
    // A new dialog for each case starts with empty values, which makes the last two checks
    // meaningful.
    DLGADDPUPIL dlg(nullptr);
    dlg.IDKLASSE(c.classId);
    // The reply is queued before the click, because the box opens and is answered during the
    // click.
    boxes().reply(BOXREPLYOKAY);
    (c.level ? dlg.oDCPSHNIVEAU() : dlg.oDCPSHGMSRUECKMELDUNG()).CLICK();
    ASSERT_EQ(boxes().shown().size(), 1u);
    EXPECT_EQ(boxes().shown()[0].text, QString::fromUtf8(c.text));
    EXPECT_EQ(boxes().shown()[0].caption, "Info");
    EXPECT_EQ(dlg.NIVEAU(), "");
    EXPECT_EQ(dlg.TXTGMSRUECKMELDUNG().CAPTION(), "");
  }
}

TEST_F(PupilData, AddingStoresEveryValueWithTheNextBarcodeAndTheClassForm) {
  auto server = pupilServer();
  // OK at once asks for the sex and keeps the dialog open; then a girl with "---" and nothing else.
  boxes().dialog([&](DIALOGWINDOW& d) {
    auto& dlg = dynamic_cast<DLGADDPUPIL&>(d);
    EXPECT_EQ(dlg.TXTKLASSE().CAPTION(), "5a");
    screenshot(d, "schueler_hinzufuegen.png");
    // The career label in one piece, wrapped by the label itself (no hyphen left in mid-line).
    const QList<QLabel*> labels = d.widget()->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](const QLabel* l) {
      return l->text() == QString::fromUtf8("Rückmeldung Schullaufbahn-Entscheidung") && l->wordWrap();
    }));
    // Queued from inside the dialog, this reply answers the message that the first OK brings up.
    boxes().reply(BOXREPLYOKAY);
    dlg.oDCPSHOK().CLICK();
    EXPECT_EQ(boxes().shown().back().text, QString::fromUtf8(kSexMissingText));
    EXPECT_TRUE(dlg.isRunning());
    dlg.oDCPSHGESCHLECHT().CLICK();  // "weibl."
    dlg.oDCPSHOK().CLICK();
  });
  // The call returns only after the dialog has closed, so the lambda above has finished when the
  // result is checked.
  PupilDataResult added = ADDPUPIL(nullptr, 31, *server);
  ASSERT_EQ(added.outcome, PupilDataOutcome::Stored);
  // Barcodes have seven digits with leading zeros; the next pupil added gets "0000006".
  EXPECT_EQ(added.barcode, "0000005");
  EXPECT_EQ(server->RECNO(), added.recno) << "the server stands on the new pupil";
  EXPECT_EQ(pupilField("0000005", "ID_KLASSE").asInteger(), 31);
  EXPECT_EQ(pupilField("0000005", "ID_FORM").asInteger(), 4711);
  // The table holds the single letter, while the dialog shows "weibl.".
  EXPECT_EQ(pupilText("0000005", "GESCHLECHT"), "w");
  EXPECT_EQ(pupilText("0000005", "RELUNTER"), "---");
  EXPECT_EQ(pupilField("0000005", "GMS_ELT_N").asInteger(), 0);
  EXPECT_EQ(pupilText("0000005", "NIVEAU"), "");
  // A birth date left blank is stored as an empty date.
  EXPECT_TRUE(pupilField("0000005", "GEB_DATUM").asDate().isEmpty());

  // Everything filled in, all first names and the kind of religion instruction included.
  boxes().dialog([&](DIALOGWINDOW& d) {
    auto& dlg = dynamic_cast<DLGADDPUPIL&>(d);
    dlg.ZUNAME("Öztürk");
    dlg.VORNAME("Jana");
    dlg.ALLEVORNAMEN("Jana Sophie");
    dlg.oDCPSHGESCHLECHT().CLICK();  // "weibl."
    dlg.oDCPSHGESCHLECHT().CLICK();  // "männl."
    dlg.oDCPSHGESCHLECHT().CLICK();  // "weibl." again
    dlg.GEBURTSDATUM("14.03.2011");
    dlg.GEBURTSORT("Freiburg");
    dlg.oDCPSHRELUNTER().CLICK();  // "ev"
    // The list position counts from 1 but the stored number from 0: position 3, "1. Halbjahr: ev,
    // 2. Halbjahr: rk", is expected as 2 in RELU_ART.
    dlg.RELU_ART(3);
    dlg.SPRACHE(1, "Englisch");
    dlg.SPRACHE(4, "Spanisch");
    dlg.WPF("Technik");
    dlg.REILIGIONGMS("Evangelische Religion");
    dlg.PROFILFACH("Sport");
    // This works without a refusal because class 31 is a Realschule class.
    dlg.oDCPSHNIVEAU().CLICK();  // "M"
    dlg.Z_DATUM("17.07.2025");
    dlg.oDCPSHOK().CLICK();
  });
  added = ADDPUPIL(nullptr, 31, *server);
  ASSERT_EQ(added.outcome, PupilDataOutcome::Stored);
  EXPECT_EQ(added.barcode, "0000006");
  const char* b = "0000006";
  EXPECT_EQ(pupilText(b, "ZUNAME_S"), "Öztürk");
  EXPECT_EQ(pupilText(b, "VORNAME_S"), "Jana");
  EXPECT_EQ(pupilText(b, "VORNAMEN_S"), "Jana Sophie");
  EXPECT_EQ(pupilText(b, "GESCHLECHT"), "w");
  EXPECT_EQ(DTOC(pupilField(b, "GEB_DATUM").asDate()), "14.03.2011");
  EXPECT_EQ(pupilText(b, "GEBURTSORT"), "Freiburg");
  EXPECT_EQ(pupilText(b, "RELUNTER"), "ev");
  EXPECT_EQ(pupilField(b, "RELU_ART").asInteger(), 2);
  EXPECT_EQ(pupilText(b, "SPRACHE1"), "Englisch");
  EXPECT_EQ(pupilText(b, "SPRACHE4"), "Spanisch");
  EXPECT_EQ(pupilText(b, "WAHLPF"), "Technik");
  EXPECT_EQ(pupilText(b, "RELIGION_U"), "Evangelische Religion");
  EXPECT_EQ(pupilText(b, "PROFIL"), "Sport");
  EXPECT_EQ(pupilText(b, "NIVEAU"), "M");
  EXPECT_EQ(DTOC(pupilField(b, "Z_DATUM").asDate()), "17.07.2025");

  // Cancelled: nothing appended.
  boxes().dialog([](DIALOGWINDOW& d) { dynamic_cast<DLGADDPUPIL&>(d).oDCPSHCANCEL().CLICK(); });
  EXPECT_EQ(ADDPUPIL(nullptr, 31, *server).outcome, PupilDataOutcome::Cancelled);
  // Two pupils were stored and the third was cancelled, so the table ends at six records.
  EXPECT_EQ(recordCount(pupils()), 6);
}

TEST_F(PupilData, EditingShowsTheRecordAndWritesItBackUnderItsLock) {
  // The record gets values that are easily spoiled on the way through the dialog: the short "-"
  // for the level and a career value of 2, which has no text.
  setPupil("0000001", "ZUNAME_S", Usual("Berger"));
  setPupil("0000001", "GESCHLECHT", Usual("m"));
  setPupil("0000001", "RELUNTER", Usual("rk"));
  setPupil("0000001", "RELU_ART", Usual(int64_t{2}));
  setPupil("0000001", "NIVEAU", Usual("-"));
  setPupil("0000001", "GMS_ELT_N", Usual(int64_t{2}));
  setPupil("0000001", "GEB_DATUM", Usual(CTOD("02.05.2012")));
  // The record to edit is the one on which the server stands, so it is positioned before the call.
  auto server = pupilServer("0000001");
  boxes().dialog([&](DIALOGWINDOW& d) {
    auto& dlg = dynamic_cast<DLGADDPUPIL&>(d);
    EXPECT_EQ(d.CAPTION(), "Schülerdaten bearbeiten");
    EXPECT_EQ(dlg.TXTKLASSE().CAPTION(), "2b");
    EXPECT_EQ(dlg.ZUNAME(), "Berger");
    EXPECT_EQ(dlg.GESCHLECHT(), "männl.");
    EXPECT_EQ(dlg.GEBURTSDATUM(), "02.05.2012");
    // The stored 2 selects the third entry, the reverse of the conversion on adding.
    EXPECT_EQ(dlg.CMBRELU_ART().CURRENTITEM(), "1. Halbjahr: ev, 2. Halbjahr: rk");
    EXPECT_EQ(dlg.NIVEAU(), "-");
    EXPECT_EQ(dlg.TXTGMSRUECKMELDUNG().CAPTION(), "") << "a stored 2 has no text";
    EXPECT_EQ(dlg.TXTRELUNTER().CAPTION(), "rk");
    // While the dialog is open no other workstation gets the record.
    DBSERVER other(pupils(), true, false);
    // A second server on the same file plays the other workstation; its attempt has to be made in
    // here, while the dialog holds the lock.
    other.GOTO(server->RECNO());
    EXPECT_FALSE(other.RLOCK());
    // Only this field is changed, so the checks after the call show whether the others come back
    // unaltered.
    dlg.ALLEVORNAMEN("Paul Anton");
    dlg.oDCPSHOK().CLICK();
  });
  const PupilDataResult edited = EDITPUPIL(nullptr, 11, *server);
  ASSERT_EQ(edited.outcome, PupilDataOutcome::Stored);
  EXPECT_EQ(pupilText("0000001", "ZUNAME_S"), "Berger");
  EXPECT_EQ(pupilText("0000001", "VORNAMEN_S"), "Paul Anton");
  EXPECT_EQ(pupilField("0000001", "RELU_ART").asInteger(), 2) << "stored again as it was";
  // The short form is written back as it was read, not as "---".
  EXPECT_EQ(pupilText("0000001", "NIVEAU"), "-");
  EXPECT_EQ(pupilField("0000001", "GMS_ELT_N").asInteger(), 2);
  EXPECT_EQ(pupilField("0000001", "ID_KLASSE").asInteger(), 11);
  EXPECT_EQ(pupilText("0000001", "NOTE01"), "2") << "the grades are not the dialog's";
  // A fresh server tries the lock from outside, after the edit has returned.
  DBSERVER after(pupils(), true, false);
  after.GOTO(server->RECNO());
  EXPECT_TRUE(after.RLOCK()) << "the lock is given back";
}

TEST_F(PupilData, EditingAPupilHeldElsewhereOpensNoDialog) {
  auto server = pupilServer("0000003");
  // The lock is taken before the call, so the edit has to give up at its own attempt.
  lockElsewhere(pupils(), "BARCODE", Usual("0000003"));
  boxes().reply(BOXREPLYOKAY);
  EXPECT_EQ(EDITPUPIL(nullptr, 13, *server).outcome, PupilDataOutcome::Locked);
  // Exactly one item was shown, the message; an opened dialog would have been counted too.
  ASSERT_EQ(boxes().shown().size(), 1u);
  EXPECT_EQ(boxes().shown()[0].text.toStdString(), kPupilLockedText);
  // The foreign lock has to go first, or the next edit would end as Locked again.
  releaseOthers();

  // Cancelled: nothing written, the lock given back.
  setPupil("0000003", "ZUNAME_S", Usual("Kaya"));
  boxes().dialog([](DIALOGWINDOW& d) {
    auto& dlg = dynamic_cast<DLGADDPUPIL&>(d);
    dlg.ZUNAME("Anders");
    dlg.oDCPSHCANCEL().CLICK();
  });
  EXPECT_EQ(EDITPUPIL(nullptr, 13, *server).outcome, PupilDataOutcome::Cancelled);
  EXPECT_EQ(pupilText("0000003", "ZUNAME_S"), "Kaya");
  // The server's own list is checked, since cancelling must release the lock just as storing does.
  EXPECT_TRUE(server->LOCKLIST().empty());

  // A server past its last pupil edits nothing.
  server->GOBOTTOM();
  // One step past the last record puts the server at the end of the table, where there is no pupil
  // to lock or show.
  server->SKIP();
  boxes().reply(BOXREPLYOKAY);
  EXPECT_EQ(EDITPUPIL(nullptr, 13, *server).outcome, PupilDataOutcome::NoPupil);
}

}  // namespace
}  // namespace mv::testing

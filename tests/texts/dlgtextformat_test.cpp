// The text format dialog "Textformat bearbeiten": the stored font shown and changed, the refusal without
// a stored font, the preview, "ALLE Texte" over every stored kind of text with one record held by
// another workstation (a second process), the exam texts of HEIMLICH, and the command in the modes.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "controls/inifile.h"
#include "platform/gui/testing.h"
#include "platform/richtext/rtf_reader.h"
#include "platform/richtext/rtf_text.h"
#include "texts/dlgtextformat.h"
#include "wording_fixture.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::gui::testing::BoxScript;

// Every kind of text the program has stored in INHALT.
struct StoredText {
  const char* name;
  std::string rtf;
  // A closing \par ends the last paragraph and adds no line break of its own: "editor ending" has
  // two \par and yields one "\r\n", "view ending" has one \par after each line and yields no break
  // at its end.
  const char* plain;  // its plain text, written out
};
// The tests pick samples by position (0, 1 and 4 here, 2 and 4 again in the rewritten table), so a
// new sample belongs at the end. The closing box with "7 von 8 Texten" also counts these seven
// samples plus one held copy, so its wording changes with their number.
const std::vector<StoredText>& storedTexts() {
  static const std::vector<StoredText> texts = {
      {"template with \\ansicpg1",
       "{\\rtf1\\ansicpg1\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\\viewkind4\\uc1\\pard\\fs20Max liest "
       "gut.\\par}",
       "Max liest gut."},
      {"editor ending",
       "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Courier New;}}\\pard\\f0\\fs24 Er arbeitet sehr "
       "sorgf\\'e4ltig.\\par\\par }",
       "Er arbeitet sehr sorgfältig.\r\n"},
      {"view ending",
       "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Tahoma;}}\r\n\\viewkind4\\uc1\\pard\\f0\\fs18 Erste "
       "Zeile.\\par\r\nZweite Zeile.\\par\r\n}\r\n",
       "Erste Zeile.\r\nZweite Zeile."},
      {"single blank", " ", " "},
      {"bold and italic",
       "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\\pard\\f0\\fs22 Anna ist \\b flei\\'dfig\\b0  und \\i "
       "freundlich\\i0 .\\par}",
       "Anna ist fleißig und freundlich."},
      {"umlauts", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs20 J\\'fcrgen \\'fcbt \\'d6ffnungen, "
                  "\\'c4rger bleibt au\\'dfen vor.\\par}",
       "Jürgen übt Öffnungen, Ärger bleibt außen vor."},
      {"empty", "", ""},
  };
  return texts;
}

class TextFormatTest : public WordingTest {
 protected:
  // The table is created anew and without records after the base set-up, so a test that adds
  // nothing works on an empty table. A failed assertion here keeps the test body from running.
  void SetUp() override {
    WordingTest::SetUp();
    ASSERT_TRUE(createDeclaredTable(*findTableClass(platform::Symbol("DBGESAMTVERBAL"))->info, verbalTablePath()));
  }

  // Appends one record per text to "Verbal.dbf" (barcodes "B1", "B2" ...).
  static void addTexts(const std::vector<std::string>& texts) { addTextsTo(verbalTablePath(), texts); }
  // Works on a table that already exists. The assertions leave just this helper when they fail, so
  // the calling test is marked as failed but carries on.
  static void addTextsTo(const std::string& path, const std::vector<std::string>& texts) {
    platform::DBSERVER t(path, true);
    ASSERT_TRUE(t.USED()) << path;
    for (const std::string& text : texts) {
      ASSERT_TRUE(t.APPEND());
      // The record number is known only after APPEND, and it makes the barcode: in a fresh table
      // the third text gets "B3". The test of the held record relies on this to match records with
      // samples.
      t.FIELDPUT("BARCODE", platform::Usual("B" + std::to_string(t.RECNO())));
      t.FIELDPUT("INHALT", platform::Usual(text));
    }
    ASSERT_TRUE(t.COMMIT());
  }
  // INHALT and BARCODE of every record, in record order.
  static std::vector<std::pair<std::string, std::string>> records(const std::string& path) {
    // Opens the table for itself, so the result comes from the stored records and not from
    // anything a dialog still shows.
    platform::DBSERVER t(path, true);
    std::vector<std::pair<std::string, std::string>> out;
    for (t.GOTOP(); !t.EOF(); t.SKIP()) {
      // An INHALT value that is not a string is reported as an empty text, so an empty memo
      // compares equal to "". BARCODE is trimmed on the right because a character field is padded
      // to its width.
      const platform::Usual v = t.FIELDGET("INHALT");
      out.emplace_back(rtrim(t.FIELDGET("BARCODE").asString()), v.isString() ? v.asString() : std::string());
    }
    return out;
  }
  // A null argument leaves its key unwritten; it does not remove a key stored before. Tests that
  // go through several settings therefore delete the file before each call.
  void storeFont(const char* face, const char* size) {
    const INIFILE ini(folder_.withSep() + "Merovista.ini");
    if (face) {
      ASSERT_TRUE(ini.WRITESTRING("Setup", "Schrift", face));
    }
    if (size) {
      ASSERT_TRUE(ini.WRITESTRING("Setup", "Schriftgroesse", size));
    }
  }
  std::string iniValue(const char* key) const {
    return INIFILE(folder_.withSep() + "Merovista.ini").GETSTRING("Setup", key);
  }

  // Every character and paragraph mark of the rich text in that face and size.
  static void expectAllInFont(const std::string& rtf, const std::string& face, int points) {
    // The paragraph mark carries its own format beside the runs, so both are compared. Sizes are
    // held in half points: 11 points must read as 22. A document without paragraphs passes with
    // nothing compared.
    const platform::RtfDocument doc = platform::readRtf(rtf);
    for (const platform::Paragraph& p : doc.paragraphs) {
      EXPECT_EQ(p.markFormat.font, face);
      EXPECT_EQ(p.markFormat.halfPoints, 2 * points);
      for (const platform::Run& r : p.runs) {
        EXPECT_EQ(r.format.font, face) << r.text;
        EXPECT_EQ(r.format.halfPoints, 2 * points) << r.text;
      }
    }
  }
  // Whether a run with that text is bold (italic).
  static bool runHas(const std::string& rtf, const std::string& text, bool platform::CharFormat::*flag) {
    for (const platform::Paragraph& p : platform::readRtf(rtf).paragraphs)
      for (const platform::Run& r : p.runs)
        if (r.text == text) return r.format.*flag;
    // The recorded failure matters for callers that expect false: without it a run that has
    // vanished would pass as one that is not bold or not italic.
    ADD_FAILURE() << "no run " << text;
    return false;
  }
};

TEST_F(TextFormatTest, NothingStoredShowsZeroAndAnEmptyFace) {
  addTexts({storedTexts()[4].rtf});
  DLGTEXTFORMAT dlg(nullptr);
  EXPECT_EQ(dlg.CAPTION(), "Textformat bearbeiten");
  EXPECT_EQ(dlg.SLEFONTSIZE().TEXTVALUE(), "0");
  EXPECT_EQ(dlg.SLEFONT().TEXTVALUE(), "");
  EXPECT_FALSE(dlg.SLEFONT().ISENABLED());
  EXPECT_FALSE(dlg.SLEFONTSIZE().ISENABLED());
  EXPECT_EQ(dlg.RBGSORTIERUNG1().CAPTION(), "Schrift für Texteingaben (verbale Beurteilung, etc.)");
  // The sample is the first stored text, shown with its formats.
  EXPECT_EQ(dlg.RICHEDIT().TEXTVALUE(), "Anna ist fleißig und freundlich.");
  EXPECT_TRUE(runHas(dlg.RICHEDIT().RTFVALUE(), "fleißig", &platform::CharFormat::bold));
}

// The three steps share one dialog and build on each other: the first needs the INI file to be
// absent still, the third needs the Arial that the second has put into the fields.
TEST_F(TextFormatTest, ChangingTheFontStoresItAtOnce) {
  addTexts({storedTexts()[0].rtf});
  const std::string before = records(verbalTablePath())[0].second;
  DLGTEXTFORMAT dlg(nullptr);
  {
    // Cancelled with a size field of 0: nothing is written.
    BoxScript script;
    script.cancel();
    dlg.PSHFONT();
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "Merovista.ini"));
    EXPECT_EQ(dlg.SLEFONTSIZE().TEXTVALUE(), "0");
  }
  {
    BoxScript script;
    script.font({FONT(FONTANY, 12, "Arial"), COLOR()});
    dlg.PSHFONT();
    EXPECT_EQ(dlg.SLEFONT().TEXTVALUE(), "Arial");
    EXPECT_EQ(dlg.SLEFONTSIZE().TEXTVALUE(), "12");
    EXPECT_EQ(iniValue("Schriftgroesse"), "12");
    EXPECT_EQ(iniValue("Schrift"), "Arial");
  }
  {
    // A font of size 0 changes neither field; what they show is stored again.
    BoxScript script;
    script.font({FONT(FONTANY, 0, "Verdana"), COLOR()});
    dlg.PSHFONT();
    EXPECT_EQ(dlg.SLEFONT().TEXTVALUE(), "Arial");
    EXPECT_EQ(iniValue("Schrift"), "Arial");
  }
  // No text changed.
  EXPECT_EQ(records(verbalTablePath())[0].second, before);
}

TEST_F(TextFormatTest, ApplyingIsRefusedWithoutAStoredFont) {
  addTexts({storedTexts()[0].rtf});
  const std::string before = records(verbalTablePath())[0].second;
  // Face and size must both be there, and a size of "0" counts as none. HEIMLICH follows other
  // rules and goes on with a default or with an empty face.
  const struct {
    const char* name;
    const char* face;
    const char* size;
  } cases[] = {{"nothing stored", nullptr, nullptr}, {"size 0", "Arial", "0"}, {"no face", nullptr, "12"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the Arial of the case "size 0" would still be stored in the case "no face",
    // which would then have a complete font and no refusal.
    std::filesystem::remove(folder_.path() / "Merovista.ini");
    storeFont(c.face, c.size);
    DLGTEXTFORMAT dlg(nullptr);
    const std::string sample = dlg.RICHEDIT().RTFVALUE();
    // Both buttons must refuse with the same box. The script is made anew for each press, so the
    // count of one box belongs to that press alone.
    for (void (DLGTEXTFORMAT::*apply)() : {&DLGTEXTFORMAT::PSHSINGLEAPPLY, &DLGTEXTFORMAT::PSHALLAPPLY}) {
      BoxScript script;
      script.reply(BOXREPLYOKAY);
      (dlg.*apply)();
      ASSERT_EQ(script.shown().size(), 1u);
      EXPECT_EQ(script.shown()[0].text,
                "Es ist noch keine Schrift eingestellt. Bitte wählen Sie zuerst über „Ändern“ eine Schrift mit ihrer "
                "Größe.");
      EXPECT_EQ(script.shown()[0].caption, "Info");
    }
    EXPECT_EQ(dlg.RICHEDIT().RTFVALUE(), sample);
  }
  EXPECT_EQ(records(verbalTablePath())[0].second, before);
}

TEST_F(TextFormatTest, PreviewChangesOnlyTheSample) {
  storeFont("Arial", "14");
  addTexts({storedTexts()[4].rtf});
  const std::string before = records(verbalTablePath())[0].second;
  DLGTEXTFORMAT dlg(nullptr);
  BoxScript script;
  dlg.PSHSINGLEAPPLY();
  // The preview asks nothing and reports nothing, unlike the run over all texts.
  EXPECT_TRUE(script.shown().empty());
  expectAllInFont(dlg.RICHEDIT().RTFVALUE(), "Arial", 14);
  EXPECT_TRUE(runHas(dlg.RICHEDIT().RTFVALUE(), "freundlich", &platform::CharFormat::italic));
  EXPECT_EQ(records(verbalTablePath())[0].second, before);
}

TEST_F(TextFormatTest, AllTextsAskFirst) {
  storeFont("Arial", "12");
  addTexts({storedTexts()[0].rtf});
  const std::string before = records(verbalTablePath())[0].second;
  DLGTEXTFORMAT dlg(nullptr);
  BoxScript script;
  script.reply(BOXREPLYNO);
  dlg.PSHALLAPPLY();
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].text,
            "Sollen ALLE gespeicherten Texte der verbalen Beurteilungen die Schrift \"Arial\", 12 Punkt, "
            "erhalten?\r\n\r\nFett- und Kursivschrift sowie die Absätze bleiben erhalten.");
  EXPECT_EQ(script.shown()[0].caption, "Abfrage");
  // "Nein" is preselected, so confirming the box without reading it rewrites nothing.
  EXPECT_EQ(script.shown()[0].defaultButton, BOXREPLYNO);
  EXPECT_EQ(records(verbalTablePath())[0].second, before);
}

TEST_F(TextFormatTest, AllTextsOnAnEmptyTable) {
  storeFont("Arial", "12");
  DLGTEXTFORMAT dlg(nullptr);
  BoxScript script;
  // The first answer goes to the question, the second to the closing box. The question comes even
  // when there is no record, and the closing box then reports full success.
  script.reply(BOXREPLYYES).reply(BOXREPLYOKAY);
  dlg.PSHALLAPPLY();
  ASSERT_EQ(script.shown().size(), 2u);
  EXPECT_EQ(script.shown()[1].text, "ALLEN Texten wurde die eingestellte Schriftart und -größe zugeordnet.");
  EXPECT_EQ(script.shown()[1].caption, "Info");
  EXPECT_TRUE(records(verbalTablePath()).empty());
}

// Every stored kind of text and one record that another workstation holds: the words and the bold and
// italic runs stay, every character takes the face and size, the held record stays as it was and is
// named in the closing box.
TEST_F(TextFormatTest, AllTextsWithOneHeldElsewhere) {
  // None of the samples uses Verdana, so a character found in that face afterwards must have been
  // rewritten.
  storeFont("Verdana", "11");
  std::vector<std::string> texts;
  for (const StoredText& t : storedTexts()) texts.push_back(t.rtf);
  const std::string heldText = storedTexts()[1].rtf;
  texts.push_back(heldText);  // the last record: held by the other workstation
  addTexts(texts);
  // Record numbers start at 1, so the number of texts, 8, is also the number of the last record.
  const int64_t held = static_cast<int64_t>(texts.size());

  // Two pipes fix the order between the processes: "ready" tells the test that the record is
  // locked, "go" tells the child that it may end and so give the lock up.
  int ready[2], go[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(go), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child leaves through _exit on every path, so it never returns into the test runner and
  // does not flush output buffers copied from the parent. Code 2 means the table or the lock
  // failed, 3 means a pipe failed.
  if (child == 0) {
    platform::DBSERVER t(verbalTablePath(), true);
    if (!t.USED() || !t.RLOCK(held)) _exit(2);
    char c = 0;
    if (write(ready[1], "r", 1) != 1 || read(go[0], &c, 1) != 1) _exit(3);
    _exit(0);
  }
  // With the parent's own writing end closed, a child that ends early makes the read below return
  // 0 and the assertion fail, where it would otherwise wait for ever.
  close(ready[1]);
  close(go[0]);
  char c = 0;
  // Waits until the lock is held. If the dialog ran earlier, it could reach the last record while
  // that was still free and rewrite all eight.
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  {
    DLGTEXTFORMAT dlg(nullptr);
    BoxScript script;
    script.reply(BOXREPLYYES).reply(BOXREPLYOKAY);
    dlg.PSHALLAPPLY();
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.shown()[1].text,
              "7 von 8 Texten wurde die eingestellte Schriftart und -größe zugeordnet. 1 Text wurde gerade an "
              "einem anderen Arbeitsplatz bearbeitet und blieb unverändert; bitte wenden Sie die Schrift später "
              "noch einmal auf alle Texte an.");
    EXPECT_EQ(script.shown()[1].caption, "Info");
    EXPECT_EQ(script.shown()[1].icon, BoxIcon::Exclamation);
  }
  // Comes after the dialog has finished, so the record stays locked during the whole run.
  ASSERT_EQ(write(go[1], "g", 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  close(ready[0]);
  close(go[1]);

  const auto after = records(verbalTablePath());
  ASSERT_EQ(after.size(), texts.size());
  // Covers the seven samples; the eighth record, the held one, is compared after the loop.
  for (size_t i = 0; i < storedTexts().size(); ++i) {
    const StoredText& t = storedTexts()[i];
    SCOPED_TRACE(t.name);
    EXPECT_EQ(after[i].first, "B" + std::to_string(i + 1));  // the other fields stay
    EXPECT_EQ(platform::RTF2STRING(after[i].second), t.plain);
    // Reads the sample itself as well, which separates an error in reading rich text from one made
    // by the rewriting.
    EXPECT_EQ(platform::RTF2STRING(t.rtf), t.plain);
    if (t.rtf.empty()) {
      EXPECT_EQ(after[i].second, "");  // an empty memo stays empty
    } else {
      // This holds for the single blank too: it is stored as plain text and comes back as rich
      // text.
      EXPECT_TRUE(platform::isRtfText(after[i].second));
      expectAllInFont(after[i].second, "Verdana", 11);
    }
  }
  EXPECT_TRUE(runHas(after[4].second, "fleißig", &platform::CharFormat::bold));
  // Guards against a format spreading from one run to another, here the italic of "freundlich" to
  // the bold "fleißig".
  EXPECT_FALSE(runHas(after[4].second, "fleißig", &platform::CharFormat::italic));
  EXPECT_TRUE(runHas(after[4].second, "freundlich", &platform::CharFormat::italic));
  EXPECT_EQ(platform::readRtf(after[2].second).paragraphs.size(), 2u);
  EXPECT_EQ(after.back().second, heldText);
}

TEST_F(TextFormatTest, ExamTextsOfOneExamType) {
  std::filesystem::create_directories(folder_.path() / "Import");
  const std::string original = storedTexts()[4].rtf;
  // The number 2 passed below stands for the second of these. Its name is in capitals on purpose
  // of the check: the table has to be found in that spelling as well.
  const char* const files[] = {"Verbal_PR_HS.dbf", "VERBAL_PR_WRS.DBF", "Verbal_PR_RS.dbf"};
  for (const char* file : files) {
    const std::string path = folder_.withSep() + "Import/" + file;
    ASSERT_TRUE(platform::DBSERVER::DBCREATE(path, {{"BARCODE", 'C', 8, 0, ""}, {"INHALT", 'M', 10, 0, ""}}));
    addTextsTo(path, {original});
  }
  addTexts({original});
  // The size decides: without one the text gets Trebuchet MS in 10 points even if a face is
  // stored, while a size without a face is used with an empty face name.
  const struct {
    const char* name;
    const char* face;
    const char* size;
    const char* wantFace;
    int wantPoints;
  } cases[] = {
      {"nothing stored", nullptr, nullptr, "Trebuchet MS", 10},
      {"a face without size", "Arial", nullptr, "Trebuchet MS", 10},
      {"a size without face", nullptr, "14", "", 14},
      {"stored", "Arial", "12", "Arial", 12},
  };
  // The tables are not filled again between the cases, so each one rewrites the result of the one
  // before, and the bold run has to survive all four passes.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(folder_.path() / "Merovista.ini");
    storeFont(c.face, c.size);
    DLGTEXTFORMAT dlg(nullptr);
    BoxScript script;
    const auto outcome = dlg.HEIMLICH(2);
    ASSERT_TRUE(outcome.isOk()) << outcome.status().message();
    EXPECT_EQ(outcome->rewritten, 1);
    EXPECT_EQ(outcome->held, 0);
    EXPECT_TRUE(script.shown().empty());
    const auto wrs = records(folder_.withSep() + "Import/VERBAL_PR_WRS.DBF");
    ASSERT_EQ(wrs.size(), 1u);
    expectAllInFont(wrs[0].second, c.wantFace, c.wantPoints);
    EXPECT_TRUE(runHas(wrs[0].second, "fleißig", &platform::CharFormat::bold));
    // Nothing else is touched.
    EXPECT_EQ(records(folder_.withSep() + "Import/Verbal_PR_HS.dbf")[0].second, original);
    EXPECT_EQ(records(folder_.withSep() + "Import/Verbal_PR_RS.dbf")[0].second, original);
    EXPECT_EQ(records(verbalTablePath())[0].second, original);
  }
  DLGTEXTFORMAT dlg(nullptr);
  // Numbers on either side of 1 to 3 come back as an error in the result.
  for (int wrong : {0, 4, -1}) {
    const auto outcome = dlg.HEIMLICH(wrong);
    EXPECT_FALSE(outcome.isOk()) << wrong;
  }
  std::filesystem::remove_all(folder_.path() / "Import");
  EXPECT_FALSE(dlg.HEIMLICH(1).isOk());
}

TEST_F(TextFormatTest, CommandOpensTheDialogInAdministratorModeOnly) {
  storeFont("Arial", "12");
  addTexts({storedTexts()[4].rtf});
  {
    WINSHELL shell(ShellMode::Admin);
    BoxScript script;
    script.dialog([](DIALOGWINDOW& d) {
      auto* dlg = dynamic_cast<DLGTEXTFORMAT*>(&d);
      // A failed assertion leaves just this callback, not the test around it.
      ASSERT_NE(dlg, nullptr);
      EXPECT_EQ(dlg->SLEFONT().TEXTVALUE(), "Arial");
      screenshot(d, "textformat_bearbeiten.png");
      dlg->oDCPSHCLOSE().CLICK();
    });
    EXPECT_EQ(shell.dispatch("TEXTFORMAT"), DispatchResult::Command);
    ASSERT_EQ(script.shown().size(), 1u);
  }
  SETGLOBAL(key::ADMIN, false);
  WINSHELL shell(ShellMode::User);
  BoxScript script;
  // The result is the same as in administrator mode, so only the empty list of boxes shows that no
  // dialog was opened.
  EXPECT_EQ(shell.dispatch("TEXTFORMAT"), DispatchResult::Command);
  EXPECT_TRUE(script.shown().empty());
}

}  // namespace
}  // namespace mv::testing

// The text-entry dialog's spell checker over the library wortlux: the adapter's member calls and
// events against a recording control object, the factory over the real libwortlux.so beside the
// program, a missing, a damaged and a foreign library file, and the dialog "Texteingabe" with the
// program's own factory.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <map>

#include "entry/texts/dlgtexteingabe.h"
#include "entry/texts/spell_checker.h"
#include "entry/texts/tabcontrol1_page2.h"
#include "entry/texts/wortlux_spell_checker.h"
#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "grade_entry_fixture.h"
#include "entry/texts/verbal_records.h"
#include "platform/richtext/host_text.h"
#include "platform/richtext/rtf_text.h"
#include "tests/support/outside_tool.h"
#include "tests/support/temp_folder.h"
#include "platform/richtext/rich_text_editor.h"
#include "spellcheck/control/automation.h"

namespace mv::testing {
namespace {

namespace fs = std::filesystem;
namespace sc = spellcheck;
using namespace platform::gui;
using platform::gui::testing::BoxScript;

// One call the control object got: member, kind of call, arguments (by value as the adapter passes).
struct Call {
  int32_t dispid;
  uint16_t flags;
  std::vector<sc::Variant> args;
  friend bool operator==(const Call&, const Call&) = default;
};
void PrintTo(const Call& c, std::ostream* os) {
  *os << std::hex << c.dispid << std::dec << "/" << c.flags << "/" << c.args.size() << " arguments";
}

constexpr uint16_t kPut = sc::kDispatchPropertyPut;
constexpr uint16_t kMethod = sc::kDispatchMethod;
sc::Variant i4(int32_t v) { return sc::Variant::i4(v); }
sc::Variant text(const char16_t* t) { return sc::Variant(t); }

// A control object that records each call and what the adapter did around them ("site", "Advise" …),
// answers the methods with `answer`, and raises events through the sink it is given.
class RecordingControl final : public sc::IDispatch,
                               public sc::IControlSiteUser,
                               public sc::IPersistPropertyBag,
                               public sc::IConnectionPoint {
 public:
  std::vector<Call> calls;
  std::vector<std::string> steps;  // the adapter's other steps, and "call" for each member call
  sc::IControlSite* site = nullptr;
  sc::IDispatch* sink = nullptr;
  int refs = 1;
  bool answer = true;
  // LoadWordbook(0) raises WordBookLoadEnd after this many milliseconds (negative: never).
  int loadEndAfterMs = -1;

  sc::HResult QueryInterface(const sc::Guid& iid, void** out) override {
    *out = nullptr;
    if (iid == sc::kIidDispatch || iid == sc::kIidUnknown) *out = static_cast<sc::IDispatch*>(this);
    else if (iid == sc::kIidControlSiteUser) *out = static_cast<sc::IControlSiteUser*>(this);
    else if (iid == sc::kIidPersistPropertyBag) *out = static_cast<sc::IPersistPropertyBag*>(this);
    else if (iid == sc::kIidConnectionPoint) *out = static_cast<sc::IConnectionPoint*>(this);
    else return sc::kNoInterface;
    ++refs;
    return sc::kOk;
  }
  uint32_t AddRef() override { return static_cast<uint32_t>(++refs); }
  uint32_t Release() override { return static_cast<uint32_t>(--refs); }
  sc::HResult GetIDsOfNames(const std::u16string&, int32_t*) override { return sc::kUnknownName; }
  sc::HResult Invoke(int32_t dispid, uint16_t flags, sc::DispParams& params, sc::Variant* result,
                     sc::AutomationErrorInfo*) override {
    Call call{dispid, flags, {}};
    for (const sc::DispArg& a : params) call.args.push_back(a.get());
    calls.push_back(call);
    steps.push_back("call");
    if (dispid == 0x6003001a && call.args == std::vector<sc::Variant>{i4(0)} && loadEndAfterMs >= 0)
      QTimer::singleShot(loadEndAfterMs, [this] { raise(7, {}); });
    if (result && (flags & sc::kDispatchMethod)) *result = sc::Variant::boolean(answer);
    return sc::kOk;
  }
  sc::HResult SetClientSite(sc::IControlSite* s) override {
    steps.push_back(s ? "site" : "no site");
    site = s;
    return sc::kOk;
  }
  sc::HResult InitNew() override {
    steps.push_back("InitNew");
    return sc::kOk;
  }
  sc::HResult Load(sc::IPropertyBag*) override { return sc::kOk; }
  sc::HResult Save(sc::IPropertyBag*, bool) override { return sc::kOk; }
  sc::HResult IsDirty() override { return sc::kFalseResult; }
  sc::HResult Advise(sc::IDispatch* s, uint32_t* cookie) override {
    steps.push_back("Advise");
    sink = s;
    sink->AddRef();
    *cookie = 5;
    return sc::kOk;
  }
  sc::HResult Unadvise(uint32_t cookie) override {
    steps.push_back("Unadvise " + std::to_string(cookie));
    if (sink) sink->Release();
    sink = nullptr;
    return sc::kOk;
  }
  void raise(int32_t dispid, std::vector<sc::Variant> args) {
    steps.push_back("event " + std::to_string(dispid));
    sc::DispParams p;
    for (sc::Variant& a : args) p.push_back(sc::DispArg::byRef(a));
    if (sink) sink->Invoke(dispid, sc::kDispatchMethod, p, nullptr, nullptr);
  }
};

TEST(WortluxAdapter, CallsTheMembersByDispatchIdentifier) {
  RecordingControl control;
  {
    std::unique_ptr<SpellChecker> checker = makeWortluxSpellChecker(&control);
    ASSERT_NE(checker, nullptr);
    EXPECT_EQ(control.steps, (std::vector<std::string>{"site", "InitNew", "Advise"}));
    EXPECT_TRUE(checker->LoadWordbook(kWordbookOfWord));
    checker->WordBookPath("");
    checker->WordBookName("de_de20062.oxd");
    control.loadEndAfterMs = 0;
    EXPECT_TRUE(checker->LoadWordbook(kWordbookOwn));
    checker->UILanguage(1);
    checker->SelectionColor(200);
    EXPECT_TRUE(checker->ClearAllSelections(7, 3));
    checker->SelectionMethod(2);
    EXPECT_TRUE(checker->SpellCheckDocument(7, 3));
    checker->CorrectionDialogActions(37);
    control.answer = false;
    EXPECT_FALSE(checker->SpellCheckWithDialog(7, 0, 3));
    EXPECT_EQ(control.calls, (std::vector<Call>{
                                 {0x6003001a, kMethod, {i4(1)}},
                                 {0x68030008, kPut, {text(u"")}},
                                 {0x68030009, kPut, {text(u"de_de20062.oxd")}},
                                 {0x6003001a, kMethod, {i4(0)}},
                                 {0x68030005, kPut, {i4(1)}},
                                 {0x6803000b, kPut, {i4(200)}},
                                 {0x60030019, kMethod, {i4(7), i4(3)}},
                                 {0x6803000c, kPut, {i4(2)}},
                                 {0x6003000f, kMethod, {i4(7), i4(3)}},
                                 {0x68030007, kPut, {i4(37)}},
                                 {0x60030011, kMethod, {i4(7), i4(0), i4(3)}},
                             }));
    EXPECT_EQ(control.site->ambientUserMode(), true);
  }
  // The checker's end: the events, the site and its count go.
  EXPECT_EQ(std::vector<std::string>(control.steps.end() - 2, control.steps.end()),
            (std::vector<std::string>{"Unadvise 5", "no site"}));
  EXPECT_EQ(control.refs, 0);  // every count it took, and the one it was handed, released
  EXPECT_EQ(control.sink, nullptr);
}

TEST(WortluxAdapter, TheFirstCheckWaitsForTheEndOfTheLoad) {
  RecordingControl control;
  control.loadEndAfterMs = 300;
  std::unique_ptr<SpellChecker> checker = makeWortluxSpellChecker(&control);
  ASSERT_TRUE(checker->LoadWordbook(kWordbookOwn));
  QElapsedTimer clock;
  clock.start();
  checker->SpellCheckDocument(1, 3);
  EXPECT_GE(clock.elapsed(), 250);
  // The check came after the event; a second check does not wait again.
  const std::vector<std::string> tail(control.steps.end() - 2, control.steps.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"event 7", "call"}));
  // A second wait would last until the load limit of 30 s, as the event does not come again; the
  // bound leaves room for a busy machine.
  clock.restart();
  checker->SpellCheckWithDialog(1, 0, 3);
  EXPECT_LT(clock.elapsed(), 10000);
}

TEST(WortluxAdapter, ChangeWordReachesTheHandlerAndTheSiteResolvesHostHandles) {
  RecordingControl control;
  std::unique_ptr<SpellChecker> checker = makeWortluxSpellChecker(&control);
  std::vector<std::string> words;
  checker->onChangeWord([&](const std::string& w) { words.push_back(w); });
  control.raise(8, {sc::Variant(u"Straße")});
  control.raise(8, {sc::Variant::i4(3)});  // not a text: ignored
  control.raise(1, {sc::Variant(u"Haus"), sc::Variant::boolean(true)});
  EXPECT_EQ(words, std::vector<std::string>{"Straße"});
  platform::RichTextEditor editor;
  EXPECT_EQ(control.site->findHostText(editor.hostHandle()), platform::HostTextRegistry::find(editor.hostHandle()));
  EXPECT_NE(control.site->findHostText(editor.hostHandle()), nullptr);
  EXPECT_EQ(control.site->findHostText(-1), nullptr);
  // The library's boxes go through the program's dialog broker.
  BoxScript script;
  script.reply(BOXREPLYOKAY);
  EXPECT_TRUE(control.site->showMessage(u"Die Datei fehlt.", u"Rechtschreibprüfung"));
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].text.toStdString(), "Die Datei fehlt.");
  EXPECT_EQ(script.shown()[0].caption.toStdString(), "Rechtschreibprüfung");
}

// The program's folder as the tests see it: the built library and dictionary in build/<dir>/app.
const fs::path kProgramFolder = fs::path(MEROVISTA_BINARY_DIR) / "app";

// A new empty folder of that name in the test's own temporary folder.
fs::path freshFolder(const TempFolder& scratch, const std::string& name) {
  const fs::path dir = scratch.path() / name;
  fs::create_directories(dir);
  return dir;
}

// A program folder of the test's own: the built library and dictionary copied into a new folder, so
// what the library writes beside them (the user word file) is the test's alone. The library is loaded
// from there, a copy of its own.
fs::path ownProgramFolder(const TempFolder& scratch) {
  const fs::path dir = freshFolder(scratch, "Programm");
  for (const std::string& name : {std::string(kWortluxLibraryFile), std::string(kOwnWordbookFile)})
    fs::copy_file(kProgramFolder / name, dir / name);
  return dir;
}

TEST(WortluxFactory, TheRealLibraryLoadsTheOwnDictionary) {
  const SpellCheckerFactory make = wortluxSpellCheckerFactory(kProgramFolder);
  EXPECT_EQ(make("OrtholuxAx.CHive"), nullptr);
  std::unique_ptr<SpellChecker> checker = make(kSpellCheckerProgId);
  ASSERT_NE(checker, nullptr);
  BoxScript script;
  EXPECT_FALSE(checker->LoadWordbook(kWordbookOfWord));  // no word processor here
  checker->WordBookPath("");
  checker->WordBookName(std::string(kOwnWordbookFile));
  EXPECT_TRUE(checker->LoadWordbook(kWordbookOwn));
  EXPECT_TRUE(script.shown().empty());
}

TEST(WortluxFactory, NoLibraryADamagedOneOrAForeignOneGivesNothing) {
  const TempFolder scratch;
  const fs::path missing = freshFolder(scratch, "wortlux_missing");
  const fs::path damaged = freshFolder(scratch, "wortlux_damaged");
  {
    std::ofstream out(damaged / kWortluxLibraryFile, std::ios::binary);
    out << "\x7f" "ELF kaputt";
  }
  const fs::path foreign = freshFolder(scratch, "wortlux_foreign");
  // A real shared library without the entry points: the program's Qt.
  std::error_code ec;
  fs::path qt;
  for (const char* candidate : {"/usr/lib/x86_64-linux-gnu/libQt6Core.so.6", "/usr/lib/aarch64-linux-gnu/libQt6Core.so.6"})
    if (fs::exists(candidate, ec)) qt = candidate;
  ASSERT_FALSE(qt.empty());
  fs::copy_file(qt, foreign / kWortluxLibraryFile);
  for (const fs::path& folder : {missing, damaged, foreign}) {
    SCOPED_TRACE(folder.string());
    EXPECT_EQ(wortluxSpellCheckerFactory(folder)(kSpellCheckerProgId), nullptr);
  }
}

// "Texteingabe" with the program's own spell checker, as a new user meets it.
class TextEntryWithWortlux : public GradeEntryTest {
 protected:
  void SetUp() override {
    GradeEntryTest::SetUp();
    addSubjects(10, 7, {{"", 0, 3, "V", true, "Deutsch Bericht"}});
    subject_ = subjectIds_;
    ASSERT_TRUE(iniWriteInt(editionIniFile(), "Setup", "Editor", 1));
  }
  void TearDown() override {
    spellCheckerFactory() = {};
    GradeEntryTest::TearDown();
  }
  // Opens "Texteingabe" for the first pupil and hands the dialog to work.
  void openTextEntry(const std::function<void(DLGTEXTEINGABE&)>& work) {
    DTAZEUGNIS* w = openWindow();
    ASSERT_NE(w, nullptr);
    w->TABCONTROL1().tabWidget()->setCurrentIndex(1);
    script.dialog([&](DIALOGWINDOW& d) {
      auto& dlg = dynamic_cast<DLGTEXTEINGABE&>(d);
      work(dlg);
      dlg.PSHCANCEL();
    });
    w->page2().oDCPSHEINGABE().CLICK();
  }
  BoxScript script;
  int64_t subject_ = 0;
  const TempFolder scratch_;
};

TEST_F(TextEntryWithWortlux, TheEntryRegistrationFillsTheFactoryOverTheProgramsFolder) {
  // The fixture registers the entry's commands as main() does.
  ASSERT_TRUE(static_cast<bool>(spellCheckerFactory()));
  // Beside the test program there is no libwortlux.so and none is registered: nothing is made.
  EXPECT_EQ(spellCheckerFactory()(kSpellCheckerProgId), nullptr);
}

TEST_F(TextEntryWithWortlux, TheOwnDictionaryIsOfferedAndTheButtonIsOn) {
  spellCheckerFactory() = wortluxSpellCheckerFactory(kProgramFolder);
  bool seen = false;
  openTextEntry([&](DLGTEXTEINGABE& dlg) {
    seen = true;
    EXPECT_EQ(dlg.TXTWBUCH().CAPTION(), QString::fromUtf8("Eigenes Wörterbuch"));
    EXPECT_TRUE(dlg.oDCPSHSPELL().ISENABLED());
  });
  EXPECT_TRUE(seen);
  EXPECT_TRUE(script.shown().size() == 1);  // the dialog itself, no box
}

TEST_F(TextEntryWithWortlux, WithoutTheLibraryTheBoxAndTheDashesComeAsBefore) {
  spellCheckerFactory() = wortluxSpellCheckerFactory(freshFolder(scratch_, "wortlux_moved_away"));
  script.reply(BOXREPLYOKAY);
  openTextEntry([&](DLGTEXTEINGABE& dlg) {
    EXPECT_EQ(dlg.TXTWBUCH().CAPTION(), "---");
    EXPECT_FALSE(dlg.oDCPSHSPELL().ISENABLED());
  });
  ASSERT_EQ(script.shown().size(), 2u);
  EXPECT_EQ(script.shown()[0].text, QString::fromUtf8(kNoWordbookText.data()));
}

// A teacher's paragraph with nine misspellings, and what the teacher chooses for each.
const char* const kParagraph =
    "Die Schülerin hat in diesem Schuljahr große Fortschrite gemacht. Sie arbeitet im Unterricht aufmerksamm mit "
    "und erledigt ihre Hausaufgabben zuverläsig. Beim Lesen zeigt sie ein flüsiges Tempo, und ihre "
    "Rechtschreibunng hat sich deutlich verbessert. Gegenüber ihren Mitschühlern verhält sie sich freundlich und "
    "hilfsbereit. Im Fach Mathemathik löst sie schwirige Aufgaben selbstständig. Weiter so!";
const char* const kCorrected =
    "Die Schülerin hat in diesem Schuljahr große Fortschritte gemacht. Sie arbeitet im Unterricht aufmerksam "
    "mit und erledigt ihre Hausaufgaben zuverlässig. Beim Lesen zeigt sie ein flüssiges Tempo, und ihre "
    "Rechtschreibung hat sich deutlich verbessert. Gegenüber ihren Mitschülern verhält sie sich freundlich "
    "und hilfsbereit. Im Fach Mathematik löst sie schwierige Aufgaben selbstständig. Weiter so!";
const std::vector<std::pair<std::string, std::string>> kAnswers = {
    {"Fortschrite", "Fortschritte"},   {"aufmerksamm", "aufmerksam"},       {"Hausaufgabben", "Hausaufgaben"},
    {"zuverläsig", "zuverlässig"},     {"flüsiges", "flüssiges"},           {"Rechtschreibunng", "Rechtschreibung"},
    {"Mitschühlern", "Mitschülern"},   {"Mathemathik", "Mathematik"},       {"schwirige", "schwierige"},
};

// Works the library's correction dialog as the teacher would, once it is open: for each wrong word
// the meant word from the suggestions (else typed) and "&Ersetzen", or, for an empty meant word,
// "&Hinzufügen". Records the words it was shown; the first time it leaves a picture of the dialog over
// the window `under`.
struct CorrectionDriver {
  std::vector<std::pair<std::string, std::string>> answers;
  std::vector<std::string> shown;
  QWidget* under = nullptr;
  std::string screenshot;
  QTimer timer;
  explicit CorrectionDriver(std::vector<std::pair<std::string, std::string>> a) : answers(std::move(a)) {
    timer.setInterval(50);
    QObject::connect(&timer, &QTimer::timeout, [this] { work(); });
    timer.start();
  }
  void work() {
    QWidget* form = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "Korrektur" && w->isVisible()) form = w;
    if (!form) return;
    if (!screenshot.empty() && under) {
      QPixmap picture = under->grab();
      QPainter painter(&picture);
      const QPixmap top = form->grab();
      painter.drawPixmap((picture.width() - top.width()) / 2, (picture.height() - top.height()) / 3, top);
      painter.end();
      const fs::path folder = fs::path(MEROVISTA_BINARY_DIR) / "testwork" / "artefacts";
      fs::create_directories(folder);
      EXPECT_TRUE(picture.save(QString::fromStdString((folder / (screenshot + ".png")).string())));
      screenshot.clear();
    }
    for (const auto& [wrong, meant] : answers) {
      auto* text1 = form->findChild<QLineEdit*>("Text1");
      auto* list1 = form->findChild<QListWidget*>("List1");
      auto* replace = form->findChild<QPushButton*>("Command15(2)");
      auto* add = form->findChild<QPushButton*>("Command15(4)");
      if (!text1 || !list1 || !replace || !add || !form->isVisible()) return;
      shown.push_back(text1->text().toStdString());
      if (meant.empty()) {
        add->click();
        continue;
      }
      const QList<QListWidgetItem*> found = list1->findItems(QString::fromStdString(meant), Qt::MatchExactly);
      if (!found.isEmpty()) list1->setCurrentItem(found.front());
      else text1->setText(QString::fromStdString(meant));
      replace->click();
    }
    timer.stop();
    // A dialog still open after the answers is closed, and noted, so a test never waits for a person.
    if (form->isVisible()) {
      shown.push_back("(still open)");
      if (auto* close = form->findChild<QPushButton*>("Command15(1)")) close->click();
    }
  }
};

TEST_F(TextEntryWithWortlux, RechtschreibungCorrectsTheParagraphAndTheSavedTextHoldsNoMark) {
  spellCheckerFactory() = wortluxSpellCheckerFactory(kProgramFolder);
  addText("0000001", subject_, platform::newTextRtf("Arial", 10, kParagraph));
  CorrectionDriver driver(kAnswers);
  driver.screenshot = "spellcheck_korrektur_texteingabe";
  std::string before, after;
  DTAZEUGNIS* w = openWindow();
  ASSERT_NE(w, nullptr);
  w->TABCONTROL1().tabWidget()->setCurrentIndex(1);
  script.dialog([&](DIALOGWINDOW& d) {
    auto& dlg = dynamic_cast<DLGTEXTEINGABE&>(d);
    driver.under = dlg.dialog();
    before = dlg.editor().SaveToMemory(platform::RichTextEditor::kPlainText);
    script.reply(BOXREPLYOKAY);  // "Überprüfung beendet."
    dlg.PSHSPELL();
    after = dlg.editor().SaveToMemory(platform::RichTextEditor::kPlainText);
    dlg.PSHSAVE();
  });
  w->page2().oDCPSHEINGABE().CLICK();
  EXPECT_EQ(before, kParagraph);
  std::vector<std::string> wrong;
  for (const auto& a : kAnswers) wrong.push_back(a.first);
  EXPECT_EQ(driver.shown, wrong);
  EXPECT_EQ(after, kCorrected);
  ASSERT_EQ(script.shown().size(), 2u);
  EXPECT_EQ(script.shown()[1].text, QString::fromUtf8(kSpellCheckDone.data()));
  const std::string rtf = readVerbalText("0000001", subject_).inhalt;
  EXPECT_EQ(platform::RTF2STRING(rtf), kCorrected);
  for (const char* mark : {"\\ulwave", "\\uldb", "\\highlight", "\\chcbpat"}) EXPECT_EQ(rtf.find(mark), std::string::npos) << mark;
  if (programOnPath("unrtf").empty()) {
    if (underCi()) ADD_FAILURE() << "unrtf is missing (scripts/setup.sh installs it)";
    return;
  }
  const fs::path file = scratch_.path() / "corrected.rtf";
  {
    std::ofstream out(file, std::ios::binary);
    out << rtf;
  }
  const std::string html = commandOutput("unrtf --html '" + file.string() + "' 2>/dev/null");
  EXPECT_NE(html.find("Fortschritte"), std::string::npos);
  EXPECT_EQ(html.find("<u>"), std::string::npos);
}

TEST_F(TextEntryWithWortlux, AWordAddedInTheDialogCountsAsCorrectAfterReopening) {
  const fs::path program = ownProgramFolder(scratch_);
  spellCheckerFactory() = wortluxSpellCheckerFactory(program);
  const fs::path userWords = program / "de_de20062.oxu";
  ASSERT_FALSE(fs::exists(userWords));
  addText("0000001", subject_, platform::newTextRtf("Arial", 10, "Sie liest Zwergenstrolchgeschichten gern."));
  DTAZEUGNIS* w = openWindow();
  ASSERT_NE(w, nullptr);
  w->TABCONTROL1().tabWidget()->setCurrentIndex(1);
  const auto check = [&](CorrectionDriver&) {
    script.dialog([&](DIALOGWINDOW& d) {
      auto& dlg = dynamic_cast<DLGTEXTEINGABE&>(d);
      script.reply(BOXREPLYOKAY);  // "Überprüfung beendet."
      dlg.PSHSPELL();
      dlg.PSHCANCEL();
    });
    w->page2().oDCPSHEINGABE().CLICK();
  };
  {
    CorrectionDriver driver(std::vector<std::pair<std::string, std::string>>{{"Zwergenstrolchgeschichten", ""}});
    check(driver);
    EXPECT_EQ(driver.shown, std::vector<std::string>{"Zwergenstrolchgeschichten"});
  }
  EXPECT_EQ(readFile(userWords), "Zwergenstrolchgeschichten\r\n");
  {
    CorrectionDriver driver(std::vector<std::pair<std::string, std::string>>{});
    check(driver);
    EXPECT_TRUE(driver.shown.empty());  // no wrong word, no dialog
  }
  ASSERT_GE(script.shown().size(), 4u);
  EXPECT_EQ(script.shown().back().text, QString::fromUtf8(kSpellCheckDone.data()));
}

}  // namespace
}  // namespace mv::testing

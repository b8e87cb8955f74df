// The zip messages, the zip error, the engine callback that turns the engine's records into owner
// events, and the zip control that hands its archive object's events to its window.
#include <QImage>
#include <gtest/gtest.h>

#include "platform/gui/testing.h"
#include "platform/gui/window_kinds.h"
#include "tests/utility/zip/zip_test_owner.h"
#include "utility/zip/qorzipfile.h"
#include "utility/zip/qorzipfilectrl.h"

namespace mv {
namespace {

using mv::platform::gui::testing::BoxScript;
using mv::testing::RecordingZipOwner;
namespace zip = platform::zip;

// A number without a text gives an empty string from the table. _SHOWZIPMESSAGE then reports a
// substitute text and still sets ERRCODE to the number, while _LOADZIPSTR returns the caller's own
// substitute.
TEST(ZipMessages, TheTableAndWhatAMissingNumberGives) {
  EXPECT_EQ(QORLOADSTRING(10101), "Fataler Fehler in ZipDLL.DLL: Abbruch");
  EXPECT_EQ(QORLOADSTRING(10104), "Fehler - falsches Passwort\nPasswort ignoriert");
  EXPECT_EQ(QORLOADSTRING(11035), "\nin Laufwerk: %s");
  EXPECT_EQ(QORLOADSTRING(11046), "Please insert disk volume %.1d");
  EXPECT_EQ(QORLOADSTRING(10100), "");
  int count = 0;
  // Walks the whole number range, gaps included, so a text that is lost or added anywhere changes
  // the count.
  for (uint32_t n = 10101; n <= 11046; ++n) count += QORLOADSTRING(n).empty() ? 0 : 1;
  EXPECT_EQ(count, 83 + 2) << "the 83 zip messages and our two refusals of the extraction";

  RecordingZipOwner owner;
  QORZIPFILE z("", &owner);
  z.UNATTENDED(true);
  z._SHOWZIPMESSAGE(12345);
  EXPECT_EQ(z.MESSAGE(), "No String Table bound to executable\r\nMissing String ID is: 12345");
  EXPECT_EQ(z.ERRCODE(), 12345);
  EXPECT_EQ(z._LOADZIPSTR(4711, "ersatz"), "ersatz");
}

TEST(ZipMessages, AMessageIsABoxAnOwnerEventAndTheLastMessage) {
  BoxScript boxes;
  boxes.reply(platform::gui::BOXREPLYOKAY);
  RecordingZipOwner owner;
  QORZIPFILE z("", &owner);
  // The second argument is appended to the text from the table, and the joined text is what box,
  // owner and MESSAGE receive.
  z._SHOWZIPMESSAGE(10801, " (249)");
  const std::string text = "Fehler - die Gesamtlänge der 3 Texte ist größer als 245 Zeichen ! (249)";
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].caption, "QorZipFile");
  EXPECT_EQ(boxes.shown()[0].text.toStdString(), text);
  EXPECT_EQ(boxes.shown()[0].icon, platform::gui::BoxIcon::Stop);
  EXPECT_EQ(boxes.shown()[0].buttons, std::vector<int>{platform::gui::BOXREPLYOKAY});
  ASSERT_EQ(owner.messages.size(), 1u);
  // The owner gets number 0 with the object's own messages; the message number itself is in
  // ERRCODE.
  EXPECT_EQ(owner.messages[0].number, 0);
  EXPECT_EQ(owner.messages[0].text, text);
  EXPECT_EQ(z.ERRCODE(), 10801);
  EXPECT_EQ(z.MESSAGE(), text);

  boxes.reply(platform::gui::BOXREPLYOKAY);
  EXPECT_EQ(QORMESSAGESTOP(), platform::gui::BOXREPLYOKAY);
  EXPECT_EQ(boxes.shown().back().caption, "Stop !");
}

// First the error objects by themselves, then how _SHOWEXCEPTIONERROR reports them. The box
// depends on LDISPLAYMSG and UNATTENDED; the owner is told in all three calls.
TEST(ZipMessages, ZipErrorsFillTheirTextAndChooseTheirBox) {
  QORZIPFILE z;
  QORZIPFILEERROR drive(&z, 11004, platform::Usual("A:\\"));
  EXPECT_EQ(drive.DESCRIPTION, "Laufwerk A:\\ ist nicht verfügbar");
  EXPECT_TRUE(drive.LDISPLAYMSG);
  EXPECT_EQ(drive.NRESIDENT, 11004);
  EXPECT_EQ(drive.METHODSELF, &z);
  // No routine name was passed, so the error takes the function that raised it: TestBody is the
  // method GoogleTest makes of a TEST.
  EXPECT_EQ(drive.OPERATION(), "TestBody") << "the raising routine";
  // A logic false as the argument fills nothing into the text; it switches the box off.
  QORZIPFILEERROR cancelled(&z, 11007, platform::Usual(false), "__CHECKFORDISK");
  EXPECT_EQ(cancelled.DESCRIPTION, "Abbruch der Operation durch den Benutzer");
  EXPECT_FALSE(cancelled.LDISPLAYMSG);
  EXPECT_EQ(cancelled.OPERATION(), "__CHECKFORDISK");
  // The number goes into the first place of the text, and the second placeholder stays as it is.
  EXPECT_EQ(QORZIPFILEERROR(&z, 11034, platform::Usual(3)).DESCRIPTION, "Bitte legen Sie Diskette 3 von %.1d ein");
  EXPECT_EQ(QORZIPFILEERROR(&z, 4711).DESCRIPTION, "QorZipFileError: Unknown Error category. (4711)");

  // Reported: box (when displayed), then the owner, then ERRCODE and MESSAGE.
  BoxScript boxes;
  RecordingZipOwner owner;
  z.OWNER(&owner);
  int codeSeenByOwner = -1;
  // Notes ERRCODE while the owner handles the event, the one moment at which the order of the
  // steps can be seen.
  owner.duringMessage = [&] { codeSeenByOwner = z.ERRCODE(); };
  z._SHOWEXCEPTIONERROR(cancelled);
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(owner.texts(0), std::vector<std::string>{"Abbruch der Operation durch den Benutzer"});
  EXPECT_EQ(codeSeenByOwner, 0) << "ERRCODE is set after the owner's event";
  EXPECT_EQ(z.ERRCODE(), 11007);
  boxes.reply(platform::gui::BOXREPLYOKAY);
  z._SHOWEXCEPTIONERROR(drive);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "Laufwerk A:\\ ist nicht verfügbar");
  // During the second report the owner still sees 11007, the code of the error before it; 11004 is
  // set only afterwards.
  EXPECT_EQ(codeSeenByOwner, 11007);
  EXPECT_EQ(z.ERRCODE(), 11004);
  z.UNATTENDED(true);
  z._SHOWEXCEPTIONERROR(drive);
  EXPECT_EQ(boxes.shown().size(), 1u) << "UNATTENDED: no box, the owner is still told";
  EXPECT_EQ(owner.messages.size(), 3u);
}

// Each record carries the handle of its owner, and QORZCALLBACK finds the owner by it. It returns
// true only for a logic true from the owner, so a handle without an owner, an owner without the
// event and an answer of another type all give false.
TEST(ZipMessages, CallbackRecordsBecomeOwnerEvents) {
  RecordingZipOwner owner;
  auto call = [&](int32_t action, int32_t number, int64_t value, std::string text) {
    zip::CallbackRecord r;
    r.ownerHandle = owner.ZIPHANDLE();
    r.action = action;
    r.messageNumber = number;
    r.number = value;
    r.text = std::move(text);
    return QORZCALLBACK(r);
  };
  EXPECT_FALSE(call(1, 0, 1234, "Daten/Schueler.dbf   "));
  EXPECT_FALSE(call(2, 0, 512, ""));
  EXPECT_FALSE(call(5, 0, 3, ""));
  EXPECT_FALSE(call(6, 0, 99999, ""));
  // The 77 is sent to show that it does not arrive: END is reported with 0.
  EXPECT_FALSE(call(3, 0, 77, ""));
  EXPECT_FALSE(call(4, 11, 0, "c:/daten/x.txt  \r\n"));
  EXPECT_FALSE(call(4, 12, 0, "zeile\n\n\r"));
  ASSERT_EQ(owner.progress.size(), 5u);
  // The rows follow the order of the calls above, with actions 1, 2, 5, 6 and 3, not the order of
  // the action numbers.
  const std::pair<std::string, int64_t> expected[] = {{"NEW", 1234}, {"UPDATE", 512}, {"TOTALFILES", 3},
                                                      {"TOTALSIZE", 99999}, {"END", 0}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(owner.progress[i].kind, expected[i].first);
    EXPECT_EQ(owner.progress[i].number, expected[i].second);
  }
  EXPECT_EQ(owner.progress[0].text, "Daten\\Schueler.dbf");
  EXPECT_EQ(owner.progress[1].text, "");
  ASSERT_EQ(owner.messages.size(), 2u);
  EXPECT_EQ(owner.messages[0].number, 11);
  EXPECT_EQ(owner.messages[0].text, "c:\\daten\\x.txt");
  EXPECT_EQ(owner.messages[1].text, "zeile\n") << "at most two line ends go";

  EXPECT_FALSE(call(7, 0, 0, "x")) << "an unknown action sends nothing";
  EXPECT_EQ(owner.progress.size() + owner.messages.size(), 7u);
  owner.progressAnswer = platform::Usual(true);
  EXPECT_TRUE(call(2, 0, 1, "")) << "the owner's logic answer goes to the engine";
  owner.progressAnswer = platform::Usual(1);
  EXPECT_FALSE(call(2, 0, 1, "")) << "a number is no logic answer";
  zip::CallbackRecord none;
  none.action = 1;
  EXPECT_FALSE(QORZCALLBACK(none)) << "handle 0";
  // Far above the one handle in use here, so that the look-up finds no owner.
  none.ownerHandle = owner.ZIPHANDLE() + 1000;
  EXPECT_FALSE(QORZCALLBACK(none)) << "a handle no owner has";
  QORZIPOWNER silent;
  none.ownerHandle = silent.ZIPHANDLE();
  EXPECT_FALSE(QORZCALLBACK(none)) << "an owner without the event";

  EXPECT_EQ(QORSTRIPJUNKFROMSTRING("a\r\n"), "a");
  EXPECT_EQ(QORSTRIPJUNKFROMSTRING("a\n\n\r"), "a\n");
  EXPECT_EQ(QORREPLACEFORWARDSLASH("a/b/c"), "a\\b\\c");
  EXPECT_EQ(QORFILEEXTENSION("C:\\x.y\\backup001.zip"), ".zip");
  // The dot in the folder name does not count, whether a backslash or a slash, as in the next
  // line, separates the folder from the file.
  EXPECT_EQ(QORFILEEXTENSION("C:\\x.y\\backup"), "");
  EXPECT_EQ(QORFILEEXTENSION("/tmp/a.b/backup"), "");
}

// A window that holds zip controls and takes their events.
class ZipWindow : public platform::gui::TOPAPPWINDOW, public QORZIPCTRLEVENTS {
 public:
  // Keeps the control with the event, so a test can see which of several controls sent it. Its
  // logic true must travel back through the control to the engine.
  std::optional<platform::Usual> ONQORZIPPROGRESS(QORZIPFILECTRL& control, platform::Symbol kind, const std::string& text,
                                                  int64_t number) override {
    progress.push_back({&control, std::string(kind.name()) + " " + text + " " + std::to_string(number)});
    return platform::Usual(true);
  }
  bool ONQORZIPDIRUPDATE(QORZIPFILECTRL& control) override {
    updates.push_back(&control);
    return true;
  }
  std::vector<std::pair<QORZIPFILECTRL*, std::string>> progress;
  std::vector<QORZIPFILECTRL*> updates;
};

// The way of an event is engine record, control, window, and the answer takes the same way back.
// Two controls in one window show that the handle picks the right one.
TEST(ZipMessages, ZipControlHandsItsArchiveObjectsEventsToItsWindow) {
  auto window = platform::gui::createWindow<ZipWindow>();
  auto* first = new QORZIPFILECTRL(*window, 100, {0, 0}, {10, 10});
  // The window takes ownership here; the raw pointers stay usable for the checks as long as the
  // window lives.
  window->addControl(std::unique_ptr<platform::gui::CONTROL>(first));
  auto* second = new QORZIPFILECTRL(*window, 101, {0, 0}, {10, 10}, "zweites");
  window->addControl(std::unique_ptr<platform::gui::CONTROL>(second));
  EXPECT_EQ(window->updates, (std::vector<QORZIPFILECTRL*>{first, second})) << "the empty directory at once";
  EXPECT_FALSE(first->ISVISIBLE());
  EXPECT_EQ(first->ZIPFILE().OWNER(), first);
  EXPECT_EQ(first->ZIPFILE().FILENAME(), "");

  zip::CallbackRecord r;
  r.ownerHandle = second->ZIPHANDLE();
  r.action = zip::kActionNewFile;
  r.number = 5;
  r.text = "a/b";
  EXPECT_TRUE(QORZCALLBACK(r));
  ASSERT_EQ(window->progress.size(), 1u);
  EXPECT_EQ(window->progress[0].first, second);
  EXPECT_EQ(window->progress[0].second, "NEW a\\b 5");
  // The record is used again with another action: the answer changes to false although the owner
  // is the same.
  r.action = zip::kActionMessage;
  EXPECT_FALSE(QORZCALLBACK(r)) << "the window has no ONQORZIPMESSAGE";

  // A window without the events: every callback is answered false.
  auto plain = platform::gui::createWindow<platform::gui::TOPAPPWINDOW>();
  auto* lone = new QORZIPFILECTRL(*plain, 100, {0, 0}, {10, 10});
  plain->addControl(std::unique_ptr<platform::gui::CONTROL>(lone));
  r.ownerHandle = lone->ZIPHANDLE();
  r.action = zip::kActionNewFile;
  EXPECT_FALSE(QORZCALLBACK(r));
}

TEST(ZipMessages, TheThreeIcons) {
  const QIcon icons[] = {ICON_DELZIP1().HANDLE(), ICON_DELZIP2().HANDLE(), ICON_DELZIP3().HANDLE()};
  // One row for the three 32 by 32 pictures, 96 by 32 pixels, with picture i starting at column 32
  // * i.
  QImage sheet(3 * 32, 32, QImage::Format_ARGB32);
  for (int i = 0; i < 3; ++i) {
    ASSERT_FALSE(icons[i].isNull());
    // The pictures are numbered from 1, the array from 0.
    const QImage picture = zipIconPicture(i + 1);
    EXPECT_EQ(picture.size(), QSize(32, 32));
    EXPECT_LE(picture.colorCount(), 16);
    for (int y = 0; y < 32; ++y) {
      // pixel() returns the finished colour, not an index into a colour table, so pictures with
      // different tables can share one ARGB sheet.
      for (int x = 0; x < 32; ++x) sheet.setPixel(32 * i + x, y, picture.pixel(x, y));
    }
  }
  EXPECT_NE(zipIconPicture(1), zipIconPicture(3));
  EXPECT_FALSE(platform::gui::findImage("ICON_DELZIP2").isNull()) << "registered as the named image";
  sheet.save("icon_delzip.png");
}

}  // namespace
}  // namespace mv

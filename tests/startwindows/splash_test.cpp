// The splash screen and the start-up pictures: the picture of each edition, the steps of SHOW on a
// clock of the test's own (the one-second pause, the three-second timer that fires once, when the
// messages are next handled), the start-up step, and the pictures' names, sizes and colour depths.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QWidget>

#include "core/startup/sequencer.h"
#include "platform/gui/app.h"
#include "platform/gui/controls.h"
#include "startwindows/bitmaps.h"
#include "startwindows/splashscreen.h"
#include "tests/startwindows/startwindows_fixture.h"

namespace mv::testing {
namespace {

using namespace platform::gui;

// A clock that moves only when the test says so; a due timer fires at the next message handling.
class FakeClock : public SplashClock {
 public:
  void pause(int milliseconds) override { pauses.push_back(milliseconds); }
  // The due time is absolute: with now at 0, a timer of 3000 ms is due at 3000. The window is kept
  // as a bare address, so it must still exist when advance() makes the timer fire.
  void startTimer(WINDOW& window, int milliseconds) override { timers.push_back({now + milliseconds, &window, false}); }
  // Time moves first, then the timers are checked, so a timer due exactly at the new time fires.
  // One long jump past the due time still fires a timer a single time, because fired is set before
  // the call is posted.
  void advance(int milliseconds) {
    now += milliseconds;
    for (Timer& t : timers) {
      if (t.fired || t.due > now) continue;
      t.fired = true;
      ++fired;
      WINDOW* w = t.window;
      // TIMER() is posted rather than called, so the window stays as it was until the test pumps
      // the events. The lambda holds a copy of the window's address; a reference to t would dangle
      // once a later startTimer() makes the vector grow.
      APP::postAfter([w] { w->TIMER(); }, w);
    }
  }
  struct Timer {
    int64_t due;
    WINDOW* window;
    // A fired timer stays in the list, so the length of timers counts every start, not the timers
    // still waiting.
    bool fired;
  };
  int64_t now = 0;
  int fired = 0;
  std::vector<int> pauses;
  std::vector<Timer> timers;
};

class SplashTest : public mv::testing::StartWindowsTest {
 protected:
  void SetUp() override {
    StartWindowsTest::SetUp();
    setSplashClock(&clock_);
  }
  void TearDown() override {
    // Calls still posted run while the fake clock is in place, so none of them is left over for
    // the next test.
    APP::pumpPendingEvents();
    // The clock was handed over by address and clock_ goes away with the fixture, so the address
    // must be taken back here.
    setSplashClock(nullptr);
    StartWindowsTest::TearDown();
  }
  // A missing control, or one of another class, gives a null image; the caller's size check then
  // fails instead of the test crashing.
  static QImage pictureOf(SPLASHSCREEN& s) {
    auto* label = dynamic_cast<FIXEDBITMAP*>(s.controlById(100));
    return label ? label->IMAGE().toImage() : QImage();
  }
  FakeClock clock_;
};

TEST_F(SplashTest, EachEditionShowsItsPicture) {
  struct Case {
    bool tessaron;
    bool admin;
    const char* picture;
    // An empty name means the window is made and checked but not shown.
    const char* screenshot;
  } const cases[] = {{false, false, "SPLASH_BMP", "splash_merovista"},
                     {false, true, "SPLASH_BMP", ""},
                     {true, false, "SPLASH_BMP2", "splash_tessaron"}};
  for (const Case& c : cases) {
    // Both globals must be set before the window is made, since its resource and picture are
    // checked straight after construction.
    SETGLOBAL(key::LTESSARON, c.tessaron);
    SETGLOBAL(key::ADMIN, c.admin);
    SPLASHSCREEN splash(nullptr);
    EXPECT_EQ(splash.resource().name, c.tessaron ? "SplashScreenTSR" : "SplashScreen");
    EXPECT_EQ(splash.CAPTION(), "Programm-Start");
    EXPECT_FALSE(splash.ISMODAL());
    const QImage shown = pictureOf(splash);
    // The size check also guards the comparison below: two null images compare equal, so a picture
    // missing on both sides would otherwise pass.
    EXPECT_EQ(shown.size(), QSize(440, 100));
    EXPECT_EQ(shown, startPicture(c.picture).toImage()) << c.picture;
    EXPECT_TRUE(splash.widget()->windowFlags().testFlag(Qt::FramelessWindowHint));
    if (*c.screenshot) {
      // The pause is just recorded by the fake clock, so this takes no real second. The clock is
      // not advanced in this test, so the address of this local window, should it stay in the
      // timer list, is not used after the window is gone.
      splash.SHOW();
      EXPECT_EQ(splash.widget()->size(), QSize(440, 100));
      EXPECT_TRUE(mv::testing::saveScreenshot(splash.widget(), c.screenshot));
    }
  }
}

TEST_F(SplashTest, ShowPausesOneSecondAndTheTimerEndsTheWindowOnceAfterThreeSeconds) {
  SETGLOBAL(key::LTESSARON, false);
  registerStartWindowCommands();
  const StepFunction* step = StepRegistry::instance().provided(step::SPLASHSCREEN.text);
  ASSERT_NE(step, nullptr);
  StepContext context;
  EXPECT_EQ((*step)(context), StepOutcome::Continue);
  SPLASHSCREEN* splash = currentSplashScreen();
  ASSERT_NE(splash, nullptr);
  EXPECT_TRUE(splash->ISVISIBLE());
  EXPECT_EQ(clock_.pauses, std::vector<int>{1000});
  ASSERT_EQ(clock_.timers.size(), 1u);
  // The recorded pause does not move the fake time, so the timer is due at 0 + 3000.
  EXPECT_EQ(clock_.timers[0].due, 3000);

  // One millisecond short of the due time: nothing is posted, so pumping changes nothing.
  clock_.advance(2999);
  APP::pumpPendingEvents();
  EXPECT_EQ(currentSplashScreen(), splash) << "still up before three seconds";
  // Start-up is busy past the three seconds: nothing happens until the messages are handled.
  clock_.advance(5000);
  EXPECT_EQ(currentSplashScreen(), splash);
  // The fake time is now 7999 and TIMER() is waiting; the first pass runs it, the second takes up
  // whatever that posted in turn.
  APP::pumpPendingEvents();
  APP::pumpPendingEvents();
  EXPECT_EQ(currentSplashScreen(), nullptr);
  // Another minute would fire any further timer, so the two counts below show that none was
  // started and the old one did not repeat.
  clock_.advance(60000);
  APP::pumpPendingEvents();
  EXPECT_EQ(clock_.fired, 1);
  EXPECT_EQ(clock_.timers.size(), 1u) << "never shown again by itself";
}

TEST_F(SplashTest, PicturesHaveTheirNamesSizesAndDepths) {
  struct Case {
    const char* name;
    int width, height, bits;
  } const cases[] = {{"SPLASH_BMP", 440, 100, 24},  {"SPLASH_BMP2", 440, 100, 24},     {"MRV", 440, 100, 24},
                     {"MRV_Zugang_OK", 48, 48, 32}, {"MRV_Zugang_Gesperrt", 48, 48, 32}};
  for (const Case& c : cases) {
    QFile file(startPictureFile(c.name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.name;
    const QByteArray bytes = file.readAll();
    // The highest byte read below is number 29, the upper half of the colour depth at 28, so 30
    // bytes are enough.
    ASSERT_GE(bytes.size(), 30) << c.name;
    // BMP numbers are little-endian: a width of 440 is stored as B8 01 00 00, and 0xB8 + 0x01 *
    // 256 = 440. Without uchar, a byte from 0x80 up could turn negative and spoil the result.
    const auto u16 = [&](int at) { return int(uchar(bytes[at])) | int(uchar(bytes[at + 1])) << 8; };
    const auto u32 = [&](int at) { return u16(at) | u16(at + 2) << 16; };
    EXPECT_EQ(bytes.left(2), "BM") << c.name;
    EXPECT_EQ(u32(18), c.width) << c.name;
    EXPECT_EQ(u32(22), c.height) << c.name;
    EXPECT_EQ(u16(28), c.bits) << c.name;
    const QImage image = startPicture(c.name).toImage();
    EXPECT_EQ(image.size(), QSize(c.width, c.height)) << c.name;
  }
  // The icons are round: transparent in the corners, opaque in the middle.
  const QImage ok = BMPMRV_ZUGANG_OK().pixmap().toImage();
  EXPECT_EQ(qAlpha(ok.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(ok.pixel(24, 24)), 255);
  EXPECT_NE(ok, BMPMRV_ZUGANG_GESPERRT().pixmap().toImage());
  EXPECT_EQ(BMPMRV().NAME(), "MRV");
  EXPECT_FALSE(BMPMRV().isNull());
  EXPECT_TRUE(startPicture("KEINBILD").isNull());
  // The name is found in any letter case, and the path carries the spelling of the file itself.
  EXPECT_EQ(startPictureFile("mrv_zugang_ok"), ":/startwindows/MRV_Zugang_OK.bmp");
}

}  // namespace
}  // namespace mv::testing

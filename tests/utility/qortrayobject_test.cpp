// The tray icon against a recording notification area: what the record holds and which adds,
// modifications and deletions reach the area; without a notification area (headless) nothing fails.
#include "utility/qortrayobject.h"

#include <gtest/gtest.h>

#include <QPixmap>
#include <vector>

#include "utility/qorinputdlg_vo.h"

namespace mv {
namespace {

// Holds a copy of the record, so that later changes to the tray object do not alter what was sent
// earlier.
struct Sent {
  TrayAction action;
  NOTIFYICONRECORD record;
};

class QorTrayObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The callback captures this fixture, so TearDown has to take it out again before sent_ is
    // destroyed.
    setTrayAreaForTesting([this](TrayAction action, const NOTIFYICONRECORD& r) { sent_.push_back({action, r}); });
  }
  void TearDown() override { setTrayAreaForTesting({}); }
  // A QPixmap needs a running QGuiApplication, so the test program must have created one before
  // any test calls this.
  QIcon icon() const { return QIcon(QPixmap(16, 16)); }
  std::vector<Sent> sent_;
};

TEST_F(QorTrayObjectTest, TakesWindowIconTooltipAndMessage) {
  QORINPUTDLG_VO owner(nullptr, false);
  owner.CAPTION("Merovista");
  // With only an owner given, the tooltip comes from its caption and the message is the default.
  // The flags name just the fields that are filled, so the icon bit is missing here and present in
  // the next object.
  QORTRAYOBJECT fromOwner(&owner);
  EXPECT_EQ(fromOwner.WINDOW(), &owner);
  EXPECT_EQ(fromOwner.TOOLTIP(), QString("Merovista"));
  EXPECT_EQ(fromOwner.MESSAGE(), kTrayDefaultMessage);
  ASSERT_NE(fromOwner.RECORD(), nullptr);
  EXPECT_EQ(fromOwner.RECORD()->size, 504u);
  EXPECT_EQ(fromOwner.RECORD()->window, owner.widget());
  EXPECT_EQ(fromOwner.RECORD()->flags, NIF_MESSAGE | NIF_TIP) << "the owner has no icon";
  EXPECT_EQ(fromOwner.RECORD()->id, 0u);

  QORTRAYOBJECT given(&owner, icon(), QString("Sicherung läuft"), platform::Usual(0x8123));
  EXPECT_EQ(given.RECORD()->flags, NIF_MESSAGE | NIF_ICON | NIF_TIP);
  EXPECT_EQ(given.RECORD()->tip, "Sicherung läuft");
  EXPECT_EQ(given.RECORD()->callbackMessage, 0x8123u);
  EXPECT_FALSE(given.ISVISIBLE());
  EXPECT_TRUE(sent_.empty()) << "the icon is not shown yet";

  // Without an owner the icon and the tooltip passed in are not taken over, and the message is 0
  // instead of the default.
  QORTRAYOBJECT noOwner(nullptr, icon(), QString("Tipp"));
  EXPECT_EQ(noOwner.WINDOW(), nullptr);
  EXPECT_TRUE(noOwner.ICON().isNull());
  EXPECT_FALSE(noOwner.TOOLTIP().has_value());
  EXPECT_EQ(noOwner.MESSAGE(), 0u);
}

TEST_F(QorTrayObjectTest, ChangesWhileShownReachTheAreaAtOnce) {
  QORINPUTDLG_VO owner(nullptr, false);
  QORTRAYOBJECT tray(&owner, icon());
  tray.REFRESH();
  EXPECT_TRUE(sent_.empty()) << "REFRESH of a hidden icon sends nothing";
  // The first SHOW adds the icon; the second finds it shown already and sends a modification
  // instead of adding it twice.
  tray.SHOW();
  tray.SHOW();
  ASSERT_EQ(sent_.size(), 2u);
  EXPECT_EQ(sent_[0].action, TrayAction::Add);
  EXPECT_EQ(sent_[1].action, TrayAction::Modify);
  EXPECT_TRUE(tray.ISVISIBLE());

  sent_.clear();
  // The record takes at most 63 characters of the tooltip, so 100 are cut on the way to the area,
  // while the object itself keeps them all.
  tray.TOOLTIP(QString(100, QChar('x')));
  tray.ICON(QIcon());
  // A message that is no number falls back to the default message.
  tray.MESSAGE(platform::Usual("no number"));
  ASSERT_EQ(sent_.size(), 3u);
  EXPECT_EQ(sent_[0].record.tip, QString(63, QChar('x')));
  EXPECT_EQ(tray.TOOLTIP()->size(), 100) << "the object keeps the whole text";
  EXPECT_EQ(sent_[1].action, TrayAction::Modify);
  EXPECT_EQ(sent_[1].record.flags, NIF_MESSAGE | NIF_TIP) << "no icon bit";
  EXPECT_EQ(sent_[2].record.callbackMessage, kTrayDefaultMessage);

  sent_.clear();
  tray.TOOLTIP(std::nullopt);
  EXPECT_EQ(sent_.back().record.flags, NIF_MESSAGE);
  EXPECT_EQ(sent_.back().record.tip, "");
  // A shown icon cannot stay without its window, so taking the window away deletes the icon and
  // makes it hidden.
  tray.WINDOW(nullptr);
  EXPECT_EQ(sent_.back().action, TrayAction::Delete);
  EXPECT_FALSE(tray.ISVISIBLE());
  EXPECT_EQ(tray.RECORD()->window, nullptr);

  sent_.clear();
  // Setting a window while the icon is hidden sends nothing, and neither does the second HIDE. The
  // two records are therefore the add from SHOW and the delete from the first HIDE.
  tray.WINDOW(&owner);
  tray.SHOW();
  tray.HIDE();
  tray.HIDE();
  ASSERT_EQ(sent_.size(), 2u);
  EXPECT_EQ(sent_[1].action, TrayAction::Delete);
}

TEST_F(QorTrayObjectTest, DestroyRemovesTheIconOnce) {
  QORINPUTDLG_VO owner(nullptr, false);
  {
    // After DESTROY the record is gone, and SHOW and TOOLTIP must not bring the icon back. The
    // count is taken after the block has ended, so it also shows that the destructor sends no
    // second delete.
    QORTRAYOBJECT tray(&owner, icon());
    tray.SHOW();
    tray.DESTROY();
    tray.DESTROY();
    EXPECT_EQ(tray.RECORD(), nullptr);
    tray.SHOW();
    tray.TOOLTIP(QString("später"));
  }
  ASSERT_EQ(sent_.size(), 2u);
  EXPECT_EQ(sent_[1].action, TrayAction::Delete);
  sent_.clear();
  { QORTRAYOBJECT(&owner, icon()).SHOW(); }
  // The temporary object is destroyed at the end of its own statement, so add and delete have both
  // arrived by now.
  ASSERT_EQ(sent_.size(), 2u);
  EXPECT_EQ(sent_[1].action, TrayAction::Delete) << "the finaliser takes the icon away";
}

// Uses TEST without the fixture, so no recording area is installed. ISVISIBLE follows the calls to
// SHOW and HIDE, even where no icon can appear.
TEST(QorTrayObjectHeadless, WithoutANotificationAreaNothingIsShown) {
  QORINPUTDLG_VO owner(nullptr, false);
  QORTRAYOBJECT tray(&owner, QIcon(QPixmap(16, 16)), QString("Tipp"));
  tray.SHOW();
  EXPECT_TRUE(tray.ISVISIBLE());
  tray.TOOLTIP(QString("Neu"));
  tray.HIDE();
  EXPECT_FALSE(tray.ISVISIBLE());
}

// The mapping is a free function, so it can be checked without a tray object or a real click.
TEST(QorTrayObjectHeadless, MouseActionsBecomeMouseMessages) {
  EXPECT_EQ(trayMouseMessage(QSystemTrayIcon::Trigger), 0x202u);
  EXPECT_EQ(trayMouseMessage(QSystemTrayIcon::DoubleClick), 0x203u);
  EXPECT_EQ(trayMouseMessage(QSystemTrayIcon::Context), 0x205u);
  EXPECT_EQ(trayMouseMessage(QSystemTrayIcon::MiddleClick), 0x208u);
}

}  // namespace
}  // namespace mv

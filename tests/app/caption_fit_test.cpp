// The captions of the program's windows shown whole: every window that the start window's buttons and
// the items of the administrator's menu open, at the size it opens with on the demo school, is looked
// through. Each shown label, push button, check box, radio button, group box title and grid caption
// must fit its room by the widget's own font metrics; what does not is listed by window. Each window
// leaves a screenshot "captions_<window>.png".
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTextDocument>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/gui/bbrowser.h"
#include "startwindows/splashscreen.h"
#include "tests/app/window_walk_fixture.h"

namespace mv {
namespace {

using platform::gui::testing::BoxScript;
using Walk = mv::testing::WindowWalk;

std::string text(const QString& s) { return s.toStdString(); }

// What of the widget's text does not fit its room: "" when it fits.
std::string clippedText(QWidget* w) {
  const QFontMetrics fm = w->fontMetrics();
  const auto over = [](const QString& t, int need, int room) {
    return need > room ? "\"" + text(t) + "\" " + std::to_string(need) + ">" + std::to_string(room) : std::string();
  };
  if (auto* label = qobject_cast<QLabel*>(w)) {
    const QString t = label->text();
    if (t.isEmpty() || label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(t)))
      return "";
    const int margin = label->margin() * 2 + std::max(0, label->indent());
    const QRect room = label->contentsRect().adjusted(0, 0, -margin, -label->margin() * 2);
    const int flags = Qt::TextShowMnemonic | (label->wordWrap() ? Qt::TextWordWrap : 0);
    const QRect need = fm.boundingRect(QRect(0, 0, room.width(), 1 << 20), flags, t);
    std::string out = over(t, need.width(), room.width());
    // In height the ink counts, not the font's leading: the last line only as high as its letters.
    const int lines = std::max(1, (need.height() + fm.lineSpacing() / 2) / fm.lineSpacing());
    const int ink = (lines - 1) * fm.lineSpacing() + fm.tightBoundingRect(t).height();
    return out.empty() ? over(t, ink, room.height()) : out;
  }
  if (auto* box = qobject_cast<QGroupBox*>(w)) {
    if (box->title().isEmpty()) return "";
    QStyleOptionGroupBox opt;
    opt.initFrom(box);
    opt.text = box->title();
    opt.textAlignment = box->alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    opt.features = box->isFlat() ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
    const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box);
    return over(box->title(), fm.size(Qt::TextShowMnemonic, box->title()).width(), box->width() - std::max(0, label.left()));
  }
  auto* button = qobject_cast<QAbstractButton*>(w);
  if (!button || button->text().isEmpty()) return "";
  QStyleOptionButton opt;
  opt.initFrom(button);
  opt.text = button->text();
  opt.icon = button->icon();
  opt.iconSize = button->iconSize();
  QStyle::SubElement contents = QStyle::SE_PushButtonContents;
  if (qobject_cast<QCheckBox*>(w)) contents = QStyle::SE_CheckBoxContents;
  else if (qobject_cast<QRadioButton*>(w)) contents = QStyle::SE_RadioButtonContents;
  else if (!qobject_cast<QPushButton*>(w)) return "";
  const QRect room = button->style()->subElementRect(contents, &opt, button);
  const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
  return over(button->text(), fm.size(Qt::TextShowMnemonic, button->text()).width() + icon, room.width());
}

// Every clipped text of the shown widgets below root, and every clipped grid caption.
std::vector<std::string> clippedTexts(QWidget* root) {
  std::vector<std::string> out;
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(root) || w->width() <= 0) continue;
    if (std::string c = clippedText(w); !c.empty()) out.push_back(c);
    // A captioned frame or button squeezed below its least width, or to less than half its least
    // height, by a window too small for its row shows its texts on top of each other or cut by its
    // neighbour, whatever its own text's room says.
    auto* box = qobject_cast<QGroupBox*>(w);
    auto* button = qobject_cast<QAbstractButton*>(w);
    const QString caption = box ? box->title() : button ? button->text() : QString();
    const QSize least = w->minimumSizeHint();
    if (!caption.isEmpty() && (w->width() < least.width() || 2 * w->height() < least.height()))
      out.push_back("squeezed \"" + text(caption) + "\" " + std::to_string(w->width()) + "x" + std::to_string(w->height()) +
                    "<" + std::to_string(least.width()) + "x" + std::to_string(least.height()));
  }
  for (const QString& c : platform::gui::clippedGridCaptions(root)) out.push_back("grid \"" + text(c) + "\"");
  return out;
}

class CaptionWalk : public Walk {
 protected:
  // Looks through the window (once per caption), keeps its screenshot.
  void look(QWidget* window, const std::string& name) {
    if (!window || !seen_.insert(name).second) return;
    EXPECT_TRUE(mv::testing::saveScreenshot(window, "captions_" + fileName(name))) << name;
    for (const std::string& c : clippedTexts(window)) clipped_[name].push_back(c);
  }
  static std::string fileName(std::string name) {
    for (char& c : name)
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
  }
  // Every dialog nobody queued an answer for is looked through before it is closed; start windows
  // press the buttons given, as the walk does.
  void lookAtDialogs() {
    walk();
    platform::gui::DialogBroker::instance().answerUnqueued([this](platform::gui::DIALOGWINDOW& d) {
      look(d.widget(), d.resource().name + " " + text(d.widget()->windowTitle()));
      if (dynamic_cast<DLGSTART*>(&d) && !presses_.empty()) {
        const std::string button = presses_.front();
        presses_.pop_front();
        if (auto* b = dynamic_cast<platform::gui::PUSHBUTTON*>(d.controlByName(button))) b->CLICK();
        if (d.isRunning()) closeDialog(d);
        return;
      }
      closeDialog(d);
    });
  }
  void lookAtFrames(WINSHELL& shell) {
    for (QMdiSubWindow* sub : shell.mdiArea()->subWindowList())
      if (sub->isVisible()) look(sub, text(sub->windowTitle()));
  }

  std::set<std::string> seen_;
  std::map<std::string, std::vector<std::string>> clipped_;
};

TEST_F(CaptionWalk, EveryWindowOfTheStartWindowAndTheAdministratorsMenuShowsItsCaptionsWhole) {
  BoxScript script;
  script.dialog(logIn("admin"));
  lookAtDialogs();
  inExec([&](WINSHELL& shell) {
    if (SPLASHSCREEN* splash = currentSplashScreen()) splash->TIMER();
    settle();
    for (const char* button : {"PSHZEUGNISEINGABE", "PSHNOTENLISTE", "PSHZEUGNISDRUCK", "PSHZEUGNISEINLESEN",
                               "PSHBEIBLATTDRUCK", "PSHDECKBLATTDRUCK", "PSHNKKDRUCK", "PSHFORMULIERUNGDRUCK",
                               "PSHBEURTEILUNG"}) {
      press({button});
      shell.ZEIGESTARTFENSTER();
      settle();
      lookAtFrames(shell);
      closeAll(shell);
      settle();
    }
    // The four main windows by their menu events.
    for (const char* event : {"ZEUGNIS", "FORMULIERUNGEN", "NOTENKARTEIKARTE", "ALLGEMEINE_BEURTEILUNG"}) {
      shell.dispatch(event);
      settle();
      lookAtFrames(shell);
      closeAll(shell);
      settle();
    }
    for (const mv::testing::MenuItem& item : mv::testing::menuItems(ShellMode::Admin)) {
      if (item.event == "FILEEXIT" || !shell.menu().ISENABLED(item.id)) continue;
      shell.menu().choose(item.id);
      settle();
      lookAtFrames(shell);
      closeAll(shell);
      settle();
    }
  });
  EXPECT_EQ(start("merovista", {"/Admin"}), 0);
  EXPECT_TRUE(ran_);
  // The main windows and the program options are among those looked through.
  for (const char* window : {"Zeugnisse bearbeiten / drucken", "Formulierungs-Hilfen", "Notenkarteikarte",
                             "Allgemeine Beurteilung / Kompetenzraster"})
    EXPECT_EQ(seen_.count(window), 1u) << window << " was not opened; seen: " << ::testing::PrintToString(seen_);
  EXPECT_EQ(clipped_, (std::map<std::string, std::vector<std::string>>{}));
}

}  // namespace
}  // namespace mv

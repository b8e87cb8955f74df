// STATUSBAR over QStatusBar with fixed-width parts.
#include "platform/gui/statusbar.h"

#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

#include "platform/gui/window_kinds.h"

namespace mv::platform::gui {

STATUSBAR::STATUSBAR() : bar_(new QStatusBar()) { bar_->setSizeGripEnabled(false); }

STATUSBAR::~STATUSBAR() { delete bar_.data(); }

void STATUSBAR::SETMESSAGE(const QString& text, int timeoutMs) {
  if (bar_) bar_->showMessage(text, timeoutMs > 0 ? timeoutMs : 0);
}

QString STATUSBAR::MESSAGE() const { return bar_ ? bar_->currentMessage() : QString(); }

void STATUSBAR::CLEARMESSAGE() {
  if (bar_) bar_->clearMessage();
}

void STATUSBAR::SETPARTS(const std::vector<int>& widths) {
  for (auto& p : parts_) delete p.data();
  parts_.clear();
  if (!bar_) return;
  for (int w : widths) {
    auto* label = new QLabel(bar_);
    label->setFixedWidth(w > 0 ? w : 1);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bar_->addPermanentWidget(label);
    parts_.emplace_back(label);
  }
}

bool STATUSBAR::SETTEXT(int part, const QString& text) {
  if (part < 1 || part > PARTCOUNT() || !parts_[static_cast<size_t>(part - 1)]) return false;
  parts_[static_cast<size_t>(part - 1)]->setText(text);
  return true;
}

QString STATUSBAR::TEXT(int part) const {
  if (part < 1 || part > PARTCOUNT() || !parts_[static_cast<size_t>(part - 1)]) return QString();
  return parts_[static_cast<size_t>(part - 1)]->text();
}

void STATUSBAR::attach(APPWINDOW& window) {
  if (QMainWindow* main = window.mainWindow(); main && bar_) main->setStatusBar(bar_);
}

void STATUSBAR::SHOW() {
  if (bar_) bar_->setVisible(true);
}
void STATUSBAR::HIDE() {
  if (bar_) bar_->setVisible(false);
}
bool STATUSBAR::ISVISIBLE() const { return bar_ && !bar_->isHidden(); }
QStatusBar* STATUSBAR::statusBar() const { return bar_; }

}  // namespace mv::platform::gui

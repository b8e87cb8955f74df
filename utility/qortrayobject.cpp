#include "utility/qortrayobject.h"

#include <QWidget>
#include <utility>

#include "platform/gui/window.h"

namespace mv {

namespace {

TrayArea& trayArea() {
  static TrayArea area;
  return area;
}

QString cutTip(const QString& tip) {
  QString cut = tip.left(kTrayTipLength);
  if (!cut.isEmpty() && cut.back().isHighSurrogate()) cut.chop(1);  // never half a character
  return cut;
}

void applyRecord(QSystemTrayIcon& tray, const NOTIFYICONRECORD& r) {
  tray.setIcon((r.flags & NIF_ICON) ? r.icon : QIcon());
  tray.setToolTip((r.flags & NIF_TIP) ? r.tip : QString());
}

}  // namespace

uint32_t trayMouseMessage(QSystemTrayIcon::ActivationReason reason) {
  switch (reason) {
    case QSystemTrayIcon::DoubleClick: return WM_LBUTTONDBLCLK;
    case QSystemTrayIcon::Context: return WM_RBUTTONUP;
    case QSystemTrayIcon::MiddleClick: return WM_MBUTTONUP;
    default: return WM_LBUTTONUP;
  }
}

TrayArea setTrayAreaForTesting(TrayArea area) { return std::exchange(trayArea(), std::move(area)); }

QORTRAYOBJECT::QORTRAYOBJECT(platform::gui::WINDOW* owner, std::optional<QIcon> icon, std::optional<QString> tooltip,
                             const platform::Usual& message)
    : record_(std::make_unique<NOTIFYICONRECORD>()) {
  if (owner == nullptr) return;
  WINDOW(owner);
  if (icon && !icon->isNull()) ICON(*icon);
  else ICON(owner->widget() ? owner->widget()->windowIcon() : QIcon());
  TOOLTIP(tooltip ? tooltip : std::optional<QString>(owner->CAPTION()));
  MESSAGE(message);
}

QORTRAYOBJECT::~QORTRAYOBJECT() {
  finalising_ = true;
  DESTROY();
}

void QORTRAYOBJECT::send(TrayAction action) {
  if (!record_) return;
  if (trayArea()) {
    trayArea()(action, *record_);
    return;
  }
  switch (action) {
    case TrayAction::Add:
      if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
      tray_ = std::make_unique<QSystemTrayIcon>();
      QObject::connect(tray_.get(), &QSystemTrayIcon::activated, tray_.get(),
                       [this](QSystemTrayIcon::ActivationReason reason) { activated(reason); });
      applyRecord(*tray_, *record_);
      tray_->show();
      break;
    case TrayAction::Modify:
      if (tray_) applyRecord(*tray_, *record_);
      break;
    case TrayAction::Delete:
      if (tray_) tray_->hide();
      tray_.reset();
      break;
  }
}

void QORTRAYOBJECT::activated(QSystemTrayIcon::ActivationReason reason) {
  if (!callback_ || !record_ || record_->window == nullptr) return;
  callback_(record_->callbackMessage, record_->id, trayMouseMessage(reason));
}

void QORTRAYOBJECT::SHOW() {
  if (!record_) return;
  if (visible_) {
    send(TrayAction::Modify);
  } else {
    send(TrayAction::Add);
    visible_ = true;
  }
}

void QORTRAYOBJECT::HIDE() {
  if (!visible_) return;
  send(TrayAction::Delete);
  if (!finalising_) visible_ = false;
}

void QORTRAYOBJECT::REFRESH() {
  if (visible_) SHOW();
}

platform::gui::WINDOW* QORTRAYOBJECT::WINDOW(platform::gui::WINDOW* window) {
  if (window != nullptr) {
    window_ = window;
    if (record_) record_->window = window->widget();
  } else {
    HIDE();
    window_ = nullptr;
    if (record_) record_->window = nullptr;
  }
  REFRESH();
  return window_;
}

const QIcon& QORTRAYOBJECT::ICON(const QIcon& icon) {
  icon_ = icon;
  if (record_) {
    record_->icon = icon;
    if (icon.isNull()) record_->flags &= ~uint32_t{NIF_ICON};
    else record_->flags |= NIF_ICON;
  }
  REFRESH();
  return icon_;
}

const std::optional<QString>& QORTRAYOBJECT::TOOLTIP(const std::optional<QString>& tooltip) {
  tooltip_ = tooltip;
  if (record_) {
    record_->tip = tooltip ? cutTip(*tooltip) : QString();
    if (tooltip) record_->flags |= NIF_TIP;
    else record_->flags &= ~uint32_t{NIF_TIP};
  }
  REFRESH();
  return tooltip_;
}

uint32_t QORTRAYOBJECT::MESSAGE(const platform::Usual& message) {
  message_ = message.isNumber() ? static_cast<uint32_t>(message.asInteger()) : kTrayDefaultMessage;
  if (record_) record_->callbackMessage = message_;
  REFRESH();
  return message_;
}

void QORTRAYOBJECT::DESTROY() {
  if (visible_) HIDE();
  record_.reset();
  tray_.reset();
}

}  // namespace mv

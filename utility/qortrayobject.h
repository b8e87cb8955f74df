// QORTRAYOBJECT: one icon with a tooltip in the notification area (system tray) on behalf of an owner
// window. It keeps the notification record the area gets and sends it on every change while the icon
// is shown: SHOW adds the icon (or sends the record as a modification when it is shown already), HIDE
// removes it, and assigning the window, icon, tooltip or callback message while shown modifies it at
// once. Where the desktop has no notification area every operation keeps the record and the visible
// flag as usual and shows nothing.
//
// The record: flags NIF_MESSAGE (the callback message is valid), NIF_ICON and NIF_TIP (cleared while
// no icon or no tooltip is set; all three set at creation), the owner's widget, the callback message
// (default 0x8002), the icon and the tooltip cut to its first 63 characters. The icon identifier is 0.
//
// Callback: when the user acts on the icon with the mouse, the callback given to setCallback gets the
// callback message, the icon identifier (0) and the mouse message (WM_LBUTTONUP for a click,
// WM_LBUTTONDBLCLK for a double click, WM_RBUTTONUP for the context click, WM_MBUTTONUP for the middle
// button); the owner's own code decides what to do. Nothing is delivered without an owner window. The
// owner window must outlive the tray object or be taken from it first (WINDOW(nullptr)).
#pragma once

#include <QIcon>
#include <QString>
#include <QSystemTrayIcon>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/runtime/usual.h"

class QWidget;

namespace mv::platform::gui {
class WINDOW;
}

namespace mv {

enum NotifyIconFlag : uint32_t { NIF_MESSAGE = 0x1, NIF_ICON = 0x2, NIF_TIP = 0x4 };
enum TrayMouseMessage : uint32_t {
  WM_LBUTTONUP = 0x202, WM_LBUTTONDBLCLK = 0x203, WM_RBUTTONUP = 0x205, WM_MBUTTONUP = 0x208,
};
inline constexpr uint32_t kTrayDefaultMessage = 0x8002;
inline constexpr int kTrayTipLength = 63;

struct NOTIFYICONRECORD {
  uint32_t size = 504;
  QWidget* window = nullptr;
  uint32_t id = 0;
  uint32_t flags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  uint32_t callbackMessage = 0;
  QIcon icon;
  QString tip;
};

enum class TrayAction { Add, Modify, Delete };

// The mouse message a user's action on the icon stands for.
uint32_t trayMouseMessage(QSystemTrayIcon::ActivationReason reason);

// Where the records go: the desktop's notification area unless a test puts a recorder in its place
// (answers the former one; an empty function gives the notification area back).
using TrayArea = std::function<void(TrayAction action, const NOTIFYICONRECORD& record)>;
TrayArea setTrayAreaForTesting(TrayArea area);

class QORTRAYOBJECT {
 public:
  using Callback = std::function<void(uint32_t message, uint32_t iconId, uint32_t mouseMessage)>;

  // With an owner: WINDOW := owner, ICON := icon (else the owner's window icon), TOOLTIP := tooltip
  // (else the owner's caption), MESSAGE := message when it is a number (else 0x8002). Without an owner
  // no window, icon or tooltip is kept and the callback message is 0. The icon is not shown yet.
  explicit QORTRAYOBJECT(platform::gui::WINDOW* owner, std::optional<QIcon> icon = std::nullopt,
                         std::optional<QString> tooltip = std::nullopt, const platform::Usual& message = {});
  // The finaliser: the icon leaves the notification area (the visible flag stays as it was).
  ~QORTRAYOBJECT();
  QORTRAYOBJECT(const QORTRAYOBJECT&) = delete;
  QORTRAYOBJECT& operator=(const QORTRAYOBJECT&) = delete;

  void SHOW();
  void HIDE();
  // SHOW when shown, nothing otherwise.
  void REFRESH();
  bool ISVISIBLE() const { return visible_; }

  platform::gui::WINDOW* WINDOW() const { return window_; }
  platform::gui::WINDOW* OWNER() const { return window_; }
  // A window is kept and its widget goes into the record; null hides the icon and forgets the window.
  platform::gui::WINDOW* WINDOW(platform::gui::WINDOW* window);
  platform::gui::WINDOW* OWNER(platform::gui::WINDOW* window) { return WINDOW(window); }
  const QIcon& ICON() const { return icon_; }
  // A null icon is no icon: forgotten, NIF_ICON cleared.
  const QIcon& ICON(const QIcon& icon);
  const std::optional<QString>& TOOLTIP() const { return tooltip_; }
  // A text is kept whole and its first 63 characters go into the record; no text clears NIF_TIP.
  const std::optional<QString>& TOOLTIP(const std::optional<QString>& tooltip);
  uint32_t MESSAGE() const { return message_; }
  // A number is taken, anything else gives 0x8002.
  uint32_t MESSAGE(const platform::Usual& message);

  // Hides the icon when shown and frees the record; afterwards nothing reaches the notification area.
  void DESTROY();

  void setCallback(Callback callback) { callback_ = std::move(callback); }
  // The record as it stands; null after DESTROY.
  const NOTIFYICONRECORD* RECORD() const { return record_.get(); }

 private:
  void send(TrayAction action);
  void activated(QSystemTrayIcon::ActivationReason reason);

  platform::gui::WINDOW* window_ = nullptr;
  QIcon icon_;
  std::optional<QString> tooltip_;
  uint32_t message_ = 0;
  bool visible_ = false;
  bool finalising_ = false;
  std::unique_ptr<NOTIFYICONRECORD> record_;
  std::unique_ptr<QSystemTrayIcon> tray_;
  Callback callback_;
};

}  // namespace mv

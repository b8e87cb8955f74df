// EventBridge: the one event filter of a window. It watches the window's widget and every widget of its
// controls, turns Qt events into the library's events and hands them along the road WINDOW describes.
// Internal to the window library.
#pragma once

#include <QObject>
#include <unordered_map>

namespace mv::platform::gui {

class WINDOW;
class CONTROL;
struct DispatchEvent;

class EventBridge : public QObject {
 public:
  explicit EventBridge(WINDOW& window) : window_(window) {}
  void watch(QObject* object, CONTROL* control);
  void unwatch(CONTROL* control);
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool deliver(DispatchEvent& event, QEvent* qtEvent);
  WINDOW& window_;
  std::unordered_map<QObject*, CONTROL*> watched_;  // null control: the window's own widget
};

}  // namespace mv::platform::gui

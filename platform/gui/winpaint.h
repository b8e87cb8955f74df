// WINPAINT: the painted background of a window's client area: a picture tiled, centred or stretched,
// with texts drawn over it (the program title with its shadow, the maker line). It paints by giving the
// area a background brush made for the area's current size, rebuilt on every resize, so the area's own
// painting (sub-windows of the shell, child widgets) stays untouched. Detaching restores the plain
// background.
#pragma once

#include <QColor>
#include <QImage>
#include <QMargins>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <vector>

#include "platform/gui/drawing.h"

class QWidget;
class QObject;

namespace mv::platform::gui {

class SHELLWINDOW;

// A text over the background: placed by alignment inside the area less the margins, with an
// optional shadow drawn first, offset by shadowOffset pixels.
struct WINTEXT {
  QString text;
  gui::FONT font{FONTSWISS, 40, QStringLiteral("Arial")};
  Qt::Alignment alignment = Qt::AlignCenter;
  QMargins margins{10, 10, 10, 10};
  QColor color{168, 204, 248};
  bool shadow = true;
  QColor shadowColor{120, 113, 114};
  QPoint shadowOffset{3, 3};
};

class WINPAINT {
 public:
  enum Mode { TILED = 0, CENTERED = 1, STRETCHED = 2 };

  explicit WINPAINT(const QPixmap& picture = QPixmap(), Mode mode = TILED, const QColor& ground = QColor(255, 255, 255));
  virtual ~WINPAINT();
  WINPAINT(const WINPAINT&) = delete;
  WINPAINT& operator=(const WINPAINT&) = delete;

  void ADDTEXT(const WINTEXT& text);
  void CLEARTEXTS();
  const std::vector<WINTEXT>& texts() const { return texts_; }

  // Paints the shell's sub-window area, or any widget's background.
  void attach(SHELLWINDOW& shell);
  void attach(QWidget* area);
  // Gives the area its plain background back.
  void detach();
  // Paints again (after a change of the texts).
  void REFRESH();

  // The background for an area of that size, as attach paints it. A painting of another kind
  // overrides it and keeps attach, detach and the rebuild on resize.
  virtual QImage render(const QSize& size) const;

 private:
  class Watcher;
  void apply();
  QPixmap picture_;
  Mode mode_;
  QColor ground_;
  std::vector<WINTEXT> texts_;
  QPointer<QWidget> area_;
  Watcher* watcher_ = nullptr;  // owned by the area
};

}  // namespace mv::platform::gui

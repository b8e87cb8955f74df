// The strip of bands that SETOOLBAR lays out: each band holds one child (a QToolBar of buttons or the
// QMenuBar of a menu-bar band) with its band id, band symbol, style flags, width and child sizes, an
// optional header text and colours. Bands stand in rows in their order; a band with the break flag
// starts a new row, a hidden band takes no room. In a row each band gets its width (never less than its
// minimum child width plus header); when the row is too narrow the bands give way from the right down
// to their minimum, and the last band takes what is left over. A QToolBar narrower than its buttons
// shows its extension button (the chevron) for the buttons that do not fit.
// Internal to the toolbar library. All calls belong to the GUI thread.
#pragma once

#include <QBrush>
#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/runtime/symbol.h"

namespace mv {

// Band style flags, as the band styles of the platform's rebar number them.
enum : uint32_t {
  RBBS_BREAK = 0x1, RBBS_FIXEDSIZE = 0x2, RBBS_CHILDEDGE = 0x4, RBBS_HIDDEN = 0x8, RBBS_NOVERT = 0x10,
  RBBS_FIXEDBMP = 0x20, RBBS_VARIABLEHEIGHT = 0x40, RBBS_GRIPPERALWAYS = 0x80, RBBS_NOGRIPPER = 0x100,
  RBBS_USECHEVRON = 0x200, RBBS_HIDETITLE = 0x400,
};

struct RebarBand {
  int id = 0;                      // band id, unique within the strip
  platform::Symbol symbol;         // band symbol (MAINTOOLBAR, MENUBAR, ...)
  QPointer<QWidget> child;         // the band's toolbar or menu bar
  uint32_t style = 0;              // RBBS_* flags
  // Sizes: a value not set follows the child's own size (its ideal width and height).
  std::optional<int> width;        // band width
  std::optional<int> minWidth;     // minimum child width
  std::optional<int> minHeight;    // minimum child height
  std::optional<int> idealWidth;
  std::optional<int> maxHeight;    // variable height: maximum child height and step
  int heightStep = 0;
  QString header;                  // header text
  int image = -1;                  // header image (kept; the strip has no image list of its own)
  int headerWidth = -1;            // header width; -1: from the text
  std::optional<QColor> foreground;
  std::optional<QColor> background;
  QBrush backgroundBrush;          // bitmap or brush behind the band; Qt::NoBrush for none
};

class Rebar : public QWidget {
 public:
  explicit Rebar(QWidget* parent = nullptr);

  const std::vector<RebarBand>& bands() const { return bands_; }
  int count() const { return static_cast<int>(bands_.size()); }
  // The band at index (from 0); null out of range.
  RebarBand* band(int index);
  const RebarBand* band(int index) const;
  // Index of the band whose child is child, searched from the last band; -1 when none.
  int indexOfChild(const QWidget* child) const;
  // Index of the band with id; -1 when none.
  int indexOfId(int id) const;
  // Inserts a band at index (out of range: at the end); the band gets the next band id. Returns its index.
  int insert(RebarBand band, int index);
  // Removes the band at index (its child is not destroyed); false out of range.
  bool remove(int index);
  // Moves the band from one index to another; false when either is out of range.
  bool move(int from, int to);

  // The width a band takes: its own width, else the child's ideal width, plus the header.
  int bandWidth(const RebarBand& band) const;
  int minimumBandWidth(const RebarBand& band) const;
  int idealChildWidth(const RebarBand& band) const;
  int childHeight(const RebarBand& band) const;
  int headerSize(const RebarBand& band) const;
  // The band's rectangle after the last layout; empty for a hidden band.
  QRect bandRect(int index) const;
  // Index of the band whose rectangle holds the point (strip coordinates); -1 for none. client is set
  // when the point lies on the child's part rather than on the header.
  int hitTest(const QPoint& point, bool* client = nullptr) const;

  // Lays the bands out again (after a change of their values).
  void relayout();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Row {
    std::vector<int> bands;  // indexes
    int height = 0;
  };
  std::vector<Row> rows() const;
  std::vector<RebarBand> bands_;
  std::vector<QRect> rects_;
  int nextId_ = 1;
};

}  // namespace mv

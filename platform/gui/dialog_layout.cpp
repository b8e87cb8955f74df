// Resource layout: controls made in resource order, placed in grid rows of their frame.
#include "platform/gui/dialog_layout.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>
#include <map>

#include "platform/gui/control.h"
#include "platform/gui/controls.h"
#include "platform/gui/window.h"

namespace mv::platform::gui {

// Turns a dialog resource into live controls arranged by Qt layouts instead of fixed positions.
// One pass over the controls creates each one, sets its font, colour and least size, and places it
// in the grid of its frame or in the button row at the bottom. A frame must come before the
// controls inside it, because its grid is registered only when the frame itself is reached. Once
// all controls are placed, each grid is finished, as only then is its widest row known.
DialogUnits::DialogUnits(const QFont& font) {
  const QFontMetrics fm(font);
  const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  // 52 letters divided by 26 give twice the average width, and adding 1 before halving rounds it.
  // An advance of 390 gives 15, then 16 / 2 = 8 for an average of 7.5. The lower limit of 1 keeps
  // the unit from becoming zero.
  baseX_ = std::max(1, (fm.horizontalAdvance(alphabet) / 26 + 1) / 2);
  baseY_ = std::max(1, fm.height());
}

QFont resourceFont(const FontResource& font, const QFont& dialogFont) {
  // A resource font may leave out size or face; each missing part is taken from dialogFont.
  FONT f(FONTANY, font.points > 0 ? font.points : dialogFont.pointSize(),
         font.face.empty() ? QString() : QString::fromUtf8(font.face));
  f.BOLD(font.bold);
  f.ITALIC(font.italic);
  QFont q = f.toQFont();
  if (font.face.empty()) q.setFamily(dialogFont.family());
  return q;
}

namespace {

// Kinds that grow sideways with the window; layoutResource leaves their vertical policy as it was.
bool expands(ControlKind k) {
  return k == ControlKind::SingleLineEdit || k == ControlKind::MultiLineEdit || k == ControlKind::ComboBox ||
         k == ControlKind::ListBox || k == ControlKind::ProgressBar || k == ControlKind::TabControl ||
         k == ControlKind::RichEdit || k == ControlKind::CustomControl;
}

bool carriesText(ControlKind k) {
  return k == ControlKind::FixedText || k == ControlKind::CheckBox || k == ControlKind::RadioButton ||
         k == ControlKind::PushButton || k == ControlKind::GroupBox || k == ControlKind::RadioButtonGroup;
}

bool isFrame(ControlKind k) { return k == ControlKind::GroupBox || k == ControlKind::RadioButtonGroup; }

// One frame's grid: rows of cells, filled in resource order.
struct Frame {
  QGridLayout* grid = nullptr;
  // -1 means that no row has been started, so the first widget lands in row 0.
  int row = -1;
  int column = 0;
  // Starts at 1 so that the column widestRow - 1 exists even for a frame without controls.
  int widestRow = 1;
  std::vector<std::pair<QWidget*, int>> singleCells;  // widgets alone in their row: span them later
  // The first widget of the current row while it has no neighbour; null once a second one joins.
  QWidget* lastAlone = nullptr;
  int lastAloneRow = -1;
};

// For A, then B on the same row, then C on a new one: A and B take columns 0 and 1 of row 0, C
// stands alone in row 1, and widestRow is 2. finish() then stretches C over both columns.
void place(Frame& f, QWidget* w, bool sameRow, bool button) {
  // A first widget marked sameRow still opens a row, as there is none to join.
  if (!sameRow || f.row < 0) {
    if (f.lastAlone) f.singleCells.push_back({f.lastAlone, f.lastAloneRow});
    ++f.row;
    f.column = 0;
    f.lastAlone = w;
    f.lastAloneRow = f.row;
  } else {
    f.lastAlone = nullptr;
  }
  // A button that shares its row keeps its own width; the row's last column takes the growth.
  f.grid->addWidget(w, f.row, f.column++, button ? Qt::AlignLeft : Qt::Alignment());
  f.widestRow = std::max(f.widestRow, f.column);
}

void finish(Frame& f) {
  // place() stores a lone widget only when the next row begins, so the one in the last row is
  // still missing here.
  if (f.lastAlone) f.singleCells.push_back({f.lastAlone, f.lastAloneRow});
  for (auto [w, row] : f.singleCells) {
    // The widget is taken out and added again because its span changes. It gets no alignment this
    // time, so a button alone in its row fills the whole width.
    f.grid->removeWidget(w);
    f.grid->addWidget(w, row, 0, 1, f.widestRow);
  }
  f.grid->setColumnStretch(f.widestRow - 1, 1);
}

}  // namespace

void layoutResource(WINDOW& window, const DialogResource& resource) {
  QWidget* surface = window.surface();
  if (!surface) return;
  const QFont dialogFont = resourceFont(resource.font, QFont());
  surface->setFont(dialogFont);
  const DialogUnits du(dialogFont);
  window.CAPTION(QString::fromUtf8(resource.caption));
  if (resource.background) {
    window.BACKGROUND(BRUSH(COLOR(resource.background->red, resource.background->green, resource.background->blue)));
  }

  auto* outer = new QVBoxLayout(surface);
  auto* mainGrid = new QGridLayout();
  outer->addLayout(mainGrid);
  // The stretch takes up spare height, keeping the grid at the top and the button row at the
  // bottom.
  outer->addStretch(1);
  auto* buttonRow = new QHBoxLayout();
  buttonRow->addStretch(1);
  outer->addLayout(buttonRow);

  std::map<int, Frame> frames;
  // Key 0 is the dialog itself; the other keys are the ids of frame controls.
  frames[0].grid = mainGrid;
  std::map<int, RADIOBUTTONGROUP*> radioGroups;

  for (const ControlResource& r : resource.controls) {
    std::unique_ptr<CONTROL> made = r.create ? r.create(window, r) : createStandardControl(window, r);
    if (!made) continue;
    CONTROL& c = window.addControl(std::move(made));
    QWidget* w = c.widget();
    // A control without a widget still belongs to the window but takes no place in the layout.
    if (!w) continue;
    if (expands(r.kind)) w->setSizePolicy(QSizePolicy::Expanding, w->sizePolicy().verticalPolicy());
    // A frame's font and text colour are for its caption only: the controls inside keep the dialog's.
    if (const ControlResource* frame = resource.find(r.frameId)) {
      if (frame->textColor && !r.textColor) {
        const QColor plain = surface->palette().color(QPalette::WindowText);
        c.TEXTCOLOR(COLOR(plain.red(), plain.green(), plain.blue()));
      }
      // Must come before the minimum width below, since the size hint depends on the font.
      if (frame->font.isSet() && !r.font.isSet()) w->setFont(dialogFont);
    }
    // The resource's size is a least size: a caption, label or button text in this font that needs
    // more keeps its room, so no text is cut.
    if (r.width > 0) w->setMinimumWidth(std::max(du.x(r.width), carriesText(r.kind) ? w->minimumSizeHint().width() : 0));
    if (r.height > 0) w->setMinimumHeight(du.y(r.height));
    if (auto* radio = dynamic_cast<RADIOBUTTON*>(&c)) {
      // A radio button joins its group only if the group was created earlier in the resource.
      const auto g = radioGroups.find(r.frameId);
      if (g != radioGroups.end()) g->second->addButton(*radio);
    }
    // Push buttons outside any frame go to the bottom row, pushed right by its leading stretch,
    // unless inRows keeps them in the grid.
    if (r.kind == ControlKind::PushButton && r.frameId == 0 && !r.inRows) {
      buttonRow->addWidget(w);
    } else {
      auto fit = frames.find(r.frameId);
      // A frame id not registered so far falls back to the main grid, so the control still
      // appears.
      Frame& f = fit != frames.end() ? fit->second : frames[0];
      place(f, w, r.sameRow, r.kind == ControlKind::PushButton);
    }
    if (isFrame(r.kind)) {
      // The cast is unchecked: a create function for a frame kind must supply a control whose
      // widget is a QGroupBox.
      auto* box = static_cast<QGroupBox*>(w);
      Frame inner;
      inner.grid = new QGridLayout(box);
      frames[r.id] = inner;
      if (auto* group = dynamic_cast<RADIOBUTTONGROUP*>(&c)) radioGroups[r.id] = group;
    }
  }
  for (auto& [id, f] : frames) finish(f);
  if (resource.width > 0 && resource.height > 0) {
    // Only a least size, so the window may grow beyond the resource's measure.
    surface->setMinimumSize(du.x(resource.width), du.y(resource.height));
  }
}

}  // namespace mv::platform::gui

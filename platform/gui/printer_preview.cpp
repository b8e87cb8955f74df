// PreviewWindow: resource, page view and navigation of the print preview.
#include "platform/gui/printer_preview.h"

#include <QPainter>

#include "platform/gui/controls.h"
#include "platform/gui/printer_device.h"

namespace mv::platform::gui {

namespace {

enum : int { kPageView = 100, kPageText = 101 };

// Paints the page image of its preview window, scaled into the control.
class PageView : public CUSTOMCONTROL {
 public:
  PageView(WINDOW& owner, const ControlResource& r) : CUSTOMCONTROL(owner, r) {}
  void EXPOSE(QPainter& painter, const QRect& area) override {
    painter.fillRect(area, QColor(128, 128, 128));
    auto* preview = dynamic_cast<PreviewWindow*>(&OWNER());
    if (!preview || preview->pageImage().isNull() || !widget()) return;
    const QImage& page = preview->pageImage();
    const QSize fit = page.size().scaled(widget()->size() - QSize(8, 8), Qt::KeepAspectRatio);
    const QRect target(QPoint((widget()->width() - fit.width()) / 2, (widget()->height() - fit.height()) / 2), fit);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, page);
  }
};

std::unique_ptr<CONTROL> makePageView(WINDOW& owner, const ControlResource& r) {
  return std::make_unique<PageView>(owner, r);
}

ControlResource control(int id, ControlKind kind, const char* name, const char* text, bool same = false) {
  ControlResource c;
  c.id = id;
  c.kind = kind;
  c.name = name;
  c.text = text;
  c.sameRow = same;
  return c;
}

const DialogResource& previewResource() {
  static const DialogResource resource = [] {
    DialogResource r;
    r.name = "PrintPreview";
    r.width = 320;
    r.height = 400;
    r.caption = "Druckvorschau";
    ControlResource view = control(kPageView, ControlKind::CustomControl, "PAGEVIEW", "");
    view.width = 300;
    view.height = 360;
    view.create = &makePageView;
    r.controls.push_back(view);
    r.controls.push_back(control(kPageText, ControlKind::FixedText, "PAGETEXT", "Seite 1"));
    r.controls.push_back(control(110, ControlKind::PushButton, "PSHFIRST", "Erste Seite"));
    r.controls.push_back(control(111, ControlKind::PushButton, "PSHPREVIOUS", "Zurück"));
    r.controls.push_back(control(112, ControlKind::PushButton, "PSHNEXT", "Weiter"));
    r.controls.push_back(control(113, ControlKind::PushButton, "PSHLAST", "Letzte Seite"));
    r.controls.push_back(control(114, ControlKind::PushButton, "PSHPRINT", "Drucken"));
    r.controls.push_back(control(IDCANCEL, ControlKind::PushButton, "PSHCLOSE", "Schließen"));
    return r;
  }();
  return resource;
}

}  // namespace

PreviewWindow::PreviewWindow(WINDOW* owner, PrinterDevice& device, const QString& caption)
    : DIALOGWINDOW(owner, previewResource(), true), device_(device) {
  CAPTION(caption);
  handle("PSHFIRST", &PreviewWindow::PSHFIRST);
  handle("PSHPREVIOUS", &PreviewWindow::PSHPREVIOUS);
  handle("PSHNEXT", &PreviewWindow::PSHNEXT);
  handle("PSHLAST", &PreviewWindow::PSHLAST);
  handle("PSHPRINT", &PreviewWindow::PSHPRINT);
  handle("PSHCLOSE", &PreviewWindow::PSHCLOSE);
}

void PreviewWindow::POSTINIT() { show(1); }

QString PreviewWindow::pageText() const {
  const CONTROL* text = controlById(kPageText);
  return text ? text->CAPTION() : QString();
}

void PreviewWindow::show(int page) {
  int shown = page;
  bool last = false;
  image_ = device_.renderPage(page, 110, &shown, &last);
  page_ = shown;
  last_ = last;
  if (CONTROL* text = controlById(kPageText)) text->CAPTION(QStringLiteral("Seite %1").arg(page_));
  for (const auto& [id, enabled] : {std::pair{110, page_ > 1}, {111, page_ > 1}, {112, !last_}, {113, !last_}}) {
    if (CONTROL* c = controlById(id)) enabled ? c->ENABLE() : c->DISABLE();
  }
  if (auto* view = dynamic_cast<CUSTOMCONTROL*>(controlById(kPageView))) view->REPAINT();
}

void PreviewWindow::PSHFIRST() { show(1); }
void PreviewWindow::PSHPREVIOUS() {
  if (page_ > 1) show(page_ - 1);
}
void PreviewWindow::PSHNEXT() {
  if (!last_) show(page_ + 1);
}
void PreviewWindow::PSHLAST() { show(PrinterDevice::kLastPage); }
void PreviewWindow::PSHPRINT() {
  device_.PRINT();
  show(page_);
}
void PreviewWindow::PSHCLOSE() { ENDDIALOG(0); }

}  // namespace mv::platform::gui

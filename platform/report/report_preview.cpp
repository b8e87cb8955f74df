// The preview of recorded runs: the window library's preview with zoom (the page view in a scroll
// area, sized by the zoom) and PDF export; printing honours copies and page range.
#include "platform/report/report_preview.h"

#include <QBoxLayout>
#include <QDialog>
#include <QLayout>
#include <QDir>
#include <QPrinter>
#include <QStandardPaths>
#include <QScrollArea>
#include <QScrollBar>

#include "platform/gui/boxes.h"
#include "platform/gui/controls.h"
#include "platform/gui/dialog_broker.h"
#include "platform/report/resource_util.h"

namespace mv::platform::report {

namespace {
enum : int { kZoomIn = 120, kZoomOut = 121, kExport = 122 };
constexpr int kZoomCount = static_cast<int>(std::size(ReportPreview::kZoomSteps));

// The buttons the preview adds; static, because controls keep a reference to their resource.
const std::vector<gui::ControlResource>& extraButtons() {
  static const std::vector<gui::ControlResource> buttons = {
      controlResource(kZoomIn, gui::ControlKind::PushButton, "PSHZOOMIN", "Vergrößern"),
      controlResource(kZoomOut, gui::ControlKind::PushButton, "PSHZOOMOUT", "Verkleinern"),
      controlResource(kExport, gui::ControlKind::PushButton, "PSHEXPORT", "Als PDF speichern")};
  return buttons;
}
}  // namespace

ReportPreview::ReportPreview(gui::WINDOW* owner, const PageRecording& recording, const QString& caption,
                             const QString& docName)
    : PreviewParts(recording), PreviewWindow(owner, device, caption), recording_(recording), docName_(docName) {
  for (const gui::ControlResource& r : extraButtons()) addButton(r);
  // Wide enough for every button with its whole caption.
  if (QWidget* surface = this->surface(); surface && surface->layout() && dialog()) {
    const int wanted = surface->layout()->sizeHint().width();
    if (dialog()->width() < wanted) dialog()->resize(wanted, dialog()->height());
    dialog()->setMinimumWidth(std::min(wanted, 1600));
  }
  handle("PSHZOOMIN", &ReportPreview::PSHZOOMIN);
  handle("PSHZOOMOUT", &ReportPreview::PSHZOOMOUT);
  handle("PSHEXPORT", &ReportPreview::PSHEXPORT);
  handle("PSHPRINT", &ReportPreview::PSHREPORTPRINT);  // replaces the plain print: range and copies
  // The page view goes into a scroll area, so a zoomed page can be scrolled.
  gui::CONTROL* view = controlByName("PAGEVIEW");
  QWidget* surface = this->surface();
  if (view && view->widget() && surface && surface->layout()) {
    scroll_ = new QScrollArea(surface);
    scroll_->setAlignment(Qt::AlignCenter);
    scroll_->setMinimumSize(view->widget()->minimumSize());
    delete surface->layout()->replaceWidget(view->widget(), scroll_);
    scroll_->setWidget(view->widget());
    scroll_->setWidgetResizable(true);
  }
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::addButton(const gui::ControlResource& r) {
  gui::CONTROL& c = addControl(std::make_unique<gui::PUSHBUTTON>(*this, r));
  // Beside the other buttons, before "Schließen".
  QWidget* surface = this->surface();
  auto* outer = surface ? qobject_cast<QBoxLayout*>(surface->layout()) : nullptr;
  QBoxLayout* row = outer && outer->count() > 0 ? qobject_cast<QBoxLayout*>(outer->itemAt(outer->count() - 1)->layout()) : nullptr;
  if (row && c.widget()) {
    c.widget()->setMinimumWidth(c.widget()->sizeHint().width());  // the caption stays readable
    row->insertWidget(std::max(0, row->count() - 1), c.widget());
  }
}

void ReportPreview::POSTINIT() {
  PreviewWindow::POSTINIT();
  applyZoom();
}

void ReportPreview::applyZoom() {
  if (gui::CONTROL* c = controlById(kZoomIn)) zoomIndex_ + 1 < kZoomCount ? c->ENABLE() : c->DISABLE();
  if (gui::CONTROL* c = controlById(kZoomOut)) zoomIndex_ > 0 ? c->ENABLE() : c->DISABLE();
  gui::CONTROL* view = controlByName("PAGEVIEW");
  if (!scroll_ || !view || !view->widget()) return;
  if (zoomIndex_ == 0) {
    scroll_->setWidgetResizable(true);
    view->widget()->setMinimumSize(0, 0);
  } else {
    const QSize fit = scroll_->viewport()->size();
    scroll_->setWidgetResizable(false);
    view->widget()->resize(fit * ZOOM() / 100);
    // The page is centred in the enlarged view: show the top of its middle.
    QScrollBar* across = scroll_->horizontalScrollBar();
    across->setValue((across->minimum() + across->maximum()) / 2);
    scroll_->verticalScrollBar()->setValue(0);
  }
  if (auto* custom = dynamic_cast<gui::CUSTOMCONTROL*>(view)) custom->REPAINT();
}

void ReportPreview::PSHZOOMIN() {
  if (zoomIndex_ + 1 < kZoomCount) ++zoomIndex_;
  applyZoom();
}

void ReportPreview::PSHZOOMOUT() {
  if (zoomIndex_ > 0) --zoomIndex_;
  applyZoom();
}

void ReportPreview::PSHREPORTPRINT() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setFromTo(1, std::max(1, pageCount()));
  printer.setPrintRange(QPrinter::AllPages);
  if (!gui::DialogBroker::instance().choosePrinter(widget(), printer)) return;
  lastOutput_ = printRecording(recording_, printer, docName_);
  if (!lastOutput_) {
    gui::WARNINGBOX(this, QStringLiteral("Drucken"), QString::fromStdString(lastOutput_.message())).SHOW();
  }
}

void ReportPreview::PSHEXPORT() {
  gui::SAVEASDIALOG dialog(this, docName_.isEmpty() ? QStringLiteral("Ausdruck.pdf") : docName_ + QStringLiteral(".pdf"));
  // In the user's documents (their home folder when there is none), never in the program's folder.
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
  dialog.INITIALDIRECTORY(folder);
  dialog.SETFILTER(QStringLiteral("*.pdf"), QStringLiteral("PDF-Dateien"));
  if (!dialog.SHOW()) return;
  lastOutput_ = exportRecordingPdf(recording_, dialog.FILENAME());
  if (!lastOutput_) {
    gui::WARNINGBOX(this, QStringLiteral("Als PDF speichern"), QString::fromStdString(lastOutput_.message())).SHOW();
  }
}

}  // namespace mv::platform::report

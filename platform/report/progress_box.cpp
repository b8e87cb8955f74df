// The progress box of print runs, built from a resource of its own.
#include "platform/report/progress_box.h"

#include <QDialog>
#include <algorithm>

#include "platform/gui/controls.h"
#include "platform/report/resource_util.h"

namespace mv::platform::report {

namespace {

enum : int { kText = 100, kBar = 101, kPercent = 102 };

const gui::DialogResource& boxResource() {
  static const gui::DialogResource resource = [] {
    gui::DialogResource r;
    r.name = "ReportProgress";
    r.width = 200;
    r.height = 70;
    r.caption = "Vorschau";
    r.controls.push_back(controlResource(kText, gui::ControlKind::FixedText, "TXTTEXT", "", 190));
    r.controls.push_back(controlResource(kBar, gui::ControlKind::ProgressBar, "BAR", "", 190));
    r.controls.push_back(controlResource(kPercent, gui::ControlKind::FixedText, "TXTPERCENT", "0 %"));
    r.controls.push_back(controlResource(gui::IDCANCEL, gui::ControlKind::PushButton, "PSHCANCEL", "Abbrechen"));
    return r;
  }();
  return resource;
}

}  // namespace

ReportProgressBox::ReportProgressBox(gui::WINDOW* owner, const QString& caption)
    : DIALOGWINDOW(owner, boxResource(), false) {
  handle("PSHCANCEL", &ReportProgressBox::PSHCANCEL);
  CAPTION(caption);
  if (auto* bar = controlAs<gui::PROGRESSBAR>(kBar)) bar->RANGE(0, 100);
  if (QDialog* d = dialog()) d->setWindowModality(Qt::ApplicationModal);
}

void ReportProgressBox::SETPROGRESS(const QString& text, int percent) {
  text_ = text;
  percent_ = std::clamp(percent, 0, 100);
  if (shown_.isValid() && shown_.elapsed() < 40 && percent_ != 0 && percent_ != 100) return;
  shown_.start();
  if (gui::CONTROL* t = controlById(kText)) t->CAPTION(text);
  if (auto* bar = controlAs<gui::PROGRESSBAR>(kBar)) bar->POSITION(percent_);
  if (gui::CONTROL* p = controlById(kPercent)) p->CAPTION(QString::number(percent_) + QStringLiteral(" %"));
}

QString ReportProgressBox::TEXT() const { return text_; }

bool ReportProgressBox::QUERYCLOSE() {
  cancelled_ = true;
  return false;
}

}  // namespace mv::platform::report

// The seam of the code-drawn list report (see free_list.h).
#include "schoolyear/free_list.h"

#include "core/messages/messages.h"
#include "core/shell/registry.h"

namespace mv {

namespace {
FreeListReport& reportInForce() {
  static FreeListReport report;
  return report;
}
}  // namespace

void provideRPTFREIELISTEN(FreeListReport report) { reportInForce() = std::move(report); }

void RPTFREIELISTEN(const FreeListRequest& request) {
  if (reportInForce()) {
    reportInForce()(request);
  } else {
    SHOWINFO(kNotBuiltText, kNotBuiltCaption);
  }
}

}  // namespace mv

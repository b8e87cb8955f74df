// The error dialog and the way MYDEFERROR reaches it. Windows exist only on the GUI thread: without a
// running Qt application, or on another thread, the text goes to standard error instead.
#include "core/errors/dlgerror.h"

#include <QApplication>
#include <QThread>
#include <cstdio>

#include "core/errors/errorhandler.h"
#include "core/errors/rptclass.h"
#include "platform/gui/boxes.h"

namespace mv {

using platform::gui::WARNINGBOX;

DLGERROR::DLGERROR(const std::string& text, const std::vector<std::string>& callStack,
                   const std::string& caption, bool ignore, bool retry, bool abort)
    : DLGERROR_VO(nullptr), text_(QString::fromStdString(text)), callStack_(callStack) {
  CAPTION(QString::fromStdString(caption));
  FTFEHLER().CAPTION(text_);
  for (const std::string& row : callStack_) LBCALLSTACK().ADDITEM(QString::fromStdString(row));
  if (!ignore) oDCPSHIGNORIEREN().HIDE();
  if (!retry) oDCPSHWIEDERHOLEN().HIDE();
  if (!abort) oDCPSHABBRUCH().HIDE();
  handle("PSHDRUCKEN", &DLGERROR::PSHDRUCKEN);
  handle("PSHIGNORIEREN", &DLGERROR::PSHIGNORIEREN);
  handle("PSHWIEDERHOLEN", &DLGERROR::PSHWIEDERHOLEN);
  handle("PSHABBRUCH", &DLGERROR::PSHABBRUCH);
}

void DLGERROR::PSHDRUCKEN() {
  RPTCLASS report(this);
  if (!report.canPrint()) {
    WARNINGBOX(this, kInvalidPrinterCaption, kInvalidPrinterText).SHOW();
    return;
  }
  QStringList stack;
  for (const std::string& row : callStack_) stack << QString::fromStdString(row);
  DRUCKERROR(report, text_, stack);
}

int showErrorDialog(const ErrorDialogRequest& request) {
  QCoreApplication* app = QApplication::instance();
  if (app == nullptr || QThread::currentThread() != app->thread()) {
    // No window can be shown here: the text goes to standard error. Off the GUI thread the operation
    // fails (ignore) where it may; without any application the answer counts as abort.
    std::fprintf(stderr, "%s\n%s\n", request.caption.c_str(), request.text.c_str());
    for (const std::string& row : request.callStack) std::fprintf(stderr, "  %s\n", row.c_str());
    return app != nullptr && request.ignore ? 1 : 0;
  }
  DLGERROR dialog(request.text, request.callStack, request.caption, request.ignore, request.retry,
                  request.abort);
  dialog.SHOW();
  return dialog.RESULT();
}

}  // namespace mv

// The wait window of the table check run, over the generated WaitWindowBase.
#include "datacheck/wait_window.h"

#include <QDialog>

#include "platform/gui/app.h"

namespace mv {

WaitWindow::WaitWindow(platform::gui::WINDOW* owner) : WaitWindowBase(owner, false) {
  if (QDialog* d = dialog()) d->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

bool WaitWindow::ANZEIGE(const QString& text) {
  THEFIXEDTEXT().CAPTION(text);
  platform::gui::APP::pumpPendingEvents();
  return false;
}

}  // namespace mv

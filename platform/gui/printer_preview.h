// PreviewWindow: the modal preview of a PrinterDevice run: one page at a time with buttons for the
// first, previous, next and last page, printing and closing. Pages are drawn when they are shown
// (PRINTSETPAGE positions the report), so the preview of a long list opens at once. It passes the
// DialogBroker like every modal dialog; a test works it with the buttons' names.
#pragma once

#include <QImage>
#include <QString>

#include "platform/gui/window_kinds.h"

namespace mv::platform::gui {

class PrinterDevice;

class PreviewWindow : public DIALOGWINDOW {
 public:
  PreviewWindow(WINDOW* owner, PrinterDevice& device, const QString& caption);

  // The page shown (1-based) and whether it is the report's last page.
  int currentPage() const { return page_; }
  bool onLastPage() const { return last_; }
  // The text beside the buttons ("Seite 2").
  QString pageText() const;
  const QImage& pageImage() const { return image_; }

  void PSHFIRST();
  void PSHPREVIOUS();
  void PSHNEXT();
  void PSHLAST();
  void PSHPRINT();
  void PSHCLOSE();

 protected:
  void POSTINIT() override;

 private:
  void show(int page);
  PrinterDevice& device_;
  int page_ = 0;
  bool last_ = false;
  QImage image_;
};

}  // namespace mv::platform::gui

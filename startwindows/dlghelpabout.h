// DLGHELPABOUT: the about box "Über MEROVISTA" (the same caption in both editions): the product banner
// "MRV", the edition's name, version and build date, the maker's copyright and contact lines, the
// report engine that prints and the version of the installed report forms. The box reads nothing
// itself: its opener assigns every value (AboutBoxContract) and shows it modally; "OK" ends it.
// In its texts a doubled ampersand shows one.
#pragma once

#include <QString>

#include "platform/gui/window.h"
#include "startwindows/dlghelpabout_vo.h"

namespace mv {

// What the about box's opener assigns; each sets the text of one control and nothing else.
class AboutBoxContract {
 public:
  virtual ~AboutBoxContract() = default;
  virtual void APPLICATION(const QString& text) = 0;      // FTAPPLICATION: the edition's display name
  virtual void VERSION(const QString& text) = 0;          // FTVERSION: the program version
  virtual void ERSTELLUNG(const QString& text) = 0;       // CERSTELLUNG: the build date
  virtual void COPYRIGHT(const QString& text) = 0;        // FTCOPYRIGHT: the maker's copyright line
  virtual void LL_COPYRIGHT(const QString& text) = 0;     // LL_COPYRIGHT: the report engine
  virtual void FORMULARVERSION(const QString& text) = 0;  // FTFORMULARVERSION: the installed forms
};

class DLGHELPABOUT : public DLGHELPABOUT_VO, public AboutBoxContract {
 public:
  explicit DLGHELPABOUT(platform::gui::WINDOW* owner);

  void PSHOK();

  void APPLICATION(const QString& text) override { FTAPPLICATION().CAPTION(text); }
  void VERSION(const QString& text) override { FTVERSION().CAPTION(text); }
  void ERSTELLUNG(const QString& text) override { CERSTELLUNG().CAPTION(text); }
  void COPYRIGHT(const QString& text) override { FTCOPYRIGHT().CAPTION(text); }
  void LL_COPYRIGHT(const QString& text) override { oDCLL_COPYRIGHT().CAPTION(text); }
  void FORMULARVERSION(const QString& text) override { FTFORMULARVERSION().CAPTION(text); }
};

// The maker's copyright line and the report-engine line that the opener assigns.
QString aboutCopyrightLine();
QString aboutReportEngineLine();

}  // namespace mv

// QORZIPFILECTRL: a hidden static-text control that creates and owns an archive object (with no
// archive) and hands that object's events on to the window it sits in, with itself as the first
// argument, so that a window holding several of them can tell their archive objects apart. The window
// receives them when it derives from QORZIPCTRLEVENTS; an event it does not override counts as
// missing, and the control then answers the engine false.
//
// ICON_DELZIP1, ICON_DELZIP2, ICON_DELZIP3: the icons of the zip classes, 32 x 32 pixels in the 16
// standard colours, drawn by the program and registered as the named images of the same names on
// first use (an archive, a zipper and a red cross, with one, two or three arrows).
#pragma once

#include <QImage>
#include <QString>
#include <memory>
#include <optional>
#include <string>

#include "platform/gui/controls.h"
#include "utility/qorvobitmap.h"
#include "utility/zip/qorzipfile.h"

namespace mv {

class QORZIPFILECTRL;

class QORZIPCTRLEVENTS {
 public:
  virtual ~QORZIPCTRLEVENTS() = default;
  virtual std::optional<platform::Usual> ONQORZIPPROGRESS(QORZIPFILECTRL& control, platform::Symbol kind,
                                                          const std::string& text, int64_t number);
  virtual std::optional<platform::Usual> ONQORZIPMESSAGE(QORZIPFILECTRL& control, int32_t number, const std::string& text);
  // False: the window has no such event.
  virtual bool ONQORZIPDIRUPDATE(QORZIPFILECTRL& control);
};

class QORZIPFILECTRL : public platform::gui::FIXEDTEXT, public QORZIPOWNER {
 public:
  // The five arguments of a fixed-text control: its window, id, position and size in pixels, text.
  QORZIPFILECTRL(platform::gui::WINDOW& owner, int id, platform::gui::Point position, platform::gui::Dimension size,
                 const QString& text = {});
  ~QORZIPFILECTRL() override;

  QORZIPFILE& ZIPFILE() { return *zipFile_; }

  // The window's answer when it is a logic value, else false.
  std::optional<platform::Usual> ONQORZIPPROGRESS(platform::Symbol kind, const std::string& text, int64_t number) override;
  std::optional<platform::Usual> ONQORZIPMESSAGE(int32_t number, const std::string& text) override;
  bool ONQORZIPDIRUPDATE() override;

 private:
  QORZIPCTRLEVENTS* window() const;
  std::unique_ptr<QORZIPFILE> zipFile_;
};

class ICON_DELZIP1 : public QORVOICON {
 public:
  ICON_DELZIP1();
};
class ICON_DELZIP2 : public QORVOICON {
 public:
  ICON_DELZIP2();
};
class ICON_DELZIP3 : public QORVOICON {
 public:
  ICON_DELZIP3();
};

// The picture of icon 1, 2 or 3 as drawn (32 x 32, 8-bit indexed over the 16 standard colours).
QImage zipIconPicture(int number);

}  // namespace mv

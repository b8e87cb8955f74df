// The rich-text field as a control placed by resource: rich text in and out with its formats, text set
// from code telling nobody and leaving MODIFIED false, the user's typing telling the owner, one font
// for the whole text, and characters with a meaning in RTF escaped in what it gives back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <memory>

#include "platform/gui/rich_text_area_control.h"
#include "platform/gui/window_kinds.h"
#include "platform/richtext/rich_text_area.h"
#include "platform/richtext/rtf_reader.h"
#include "platform/richtext/rtf_text.h"

namespace mv::test {
namespace {

using namespace mv::platform::gui;

const DialogResource& areaResource() {
  static const DialogResource d = [] {
    DialogResource r;
    r.name = "RICHTEXTAREA_TEST";
    r.width = 200;
    r.height = 100;
    ControlResource c;
    c.id = 100;
    c.kind = ControlKind::CustomControl;
    c.name = "MYRE";
    c.width = 190;
    c.height = 80;
    c.create = [](WINDOW& owner, const ControlResource& cr) -> std::unique_ptr<CONTROL> {
      return std::make_unique<RICHTEXTAREA>(owner, cr);
    };
    r.controls.push_back(c);
    return r;
  }();
  return d;
}

class Host : public DIALOGWINDOW {
 public:
  Host() : DIALOGWINDOW(nullptr, areaResource(), false) {}
  RICHTEXTAREA& area() const { return *controlAs<RICHTEXTAREA>(100); }
  void EDITCHANGE(ControlEvent& event) override {
    if (event.CONTROL() == &area()) ++changes;
  }
  int changes = 0;
};

const char* const kBold = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs20 Er ist \\b flei\\'dfig\\b0 .\\par}";

TEST(RichTextAreaControl, TextFromCodeAndFromTheUser) {
  Host host;
  RICHTEXTAREA& a = host.area();
  a.RTFVALUE(kBold);
  EXPECT_EQ(a.TEXTVALUE(), "Er ist fleißig.");
  EXPECT_FALSE(a.MODIFIED());
  a.applyFont("Verdana", 11);
  EXPECT_FALSE(a.MODIFIED());
  EXPECT_EQ(host.changes, 0);
  const platform::RtfDocument doc = platform::readRtf(a.RTFVALUE());
  ASSERT_EQ(doc.paragraphs.size(), 1u);
  bool boldSeen = false;
  for (const platform::Run& r : doc.paragraphs[0].runs) {
    EXPECT_EQ(r.format.font, "Verdana");
    EXPECT_EQ(r.format.halfPoints, 22);
    boldSeen = boldSeen || (r.text == "fleißig" && r.format.bold);
  }
  EXPECT_TRUE(boldSeen);

  a.caretToEnd();
  QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
  QApplication::sendEvent(a.area(), &key);
  EXPECT_EQ(a.TEXTVALUE(), "Er ist fleißig.x");
  EXPECT_TRUE(a.MODIFIED());
  EXPECT_GE(host.changes, 1);

  const int before = host.changes;
  a.TEXTVALUE("Neu");
  EXPECT_FALSE(a.MODIFIED());
  EXPECT_EQ(host.changes, before);
}

TEST(RichTextAreaControl, GivesBackEscapedRichText) {
  Host host;
  RICHTEXTAREA& a = host.area();
  a.TEXTVALUE("a{b}\\c \xc3\xa4\r\nzweite Zeile");
  const std::string rtf = a.RTFVALUE();
  EXPECT_NE(rtf.find("a\\{b\\}\\\\c \\'e4"), std::string::npos) << rtf;
  EXPECT_EQ(platform::RTF2STRING(rtf), "a{b}\\c \xc3\xa4\r\nzweite Zeile");
  // Not RTF: shown as plain text.
  a.RTFVALUE(" ");
  EXPECT_EQ(a.TEXTVALUE(), " ");
}

}  // namespace
}  // namespace mv::test

// The popup menu of the control: the word at a character or mouse position, the menu filled with at
// most five suggestions and the two fixed items, a suggestion reported with SpellCheckWord and
// ChangeWord, "Alle Ignorieren" and "Hinzufügen", the mouse conversion, and the members by dispatch
// identifier.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "spellcheck/control/ortholux_object.h"
#include "spellcheck/dialogs/korrektur.h"
#include "spellcheck/dialogs/popup_menu.h"
#include "spellcheck/dialogs/wordbook_state.h"
#include "tests/spellcheck/automation_client.h"
#include "tests/spellcheck/host_fixture.h"
#include "tests/spellcheck/wordbook_dialog_fixture.h"

namespace mv::spellcheck {
namespace {

const std::vector<std::string> kPopupWords = {"Haus", "Garten", "Gartens", "Karten", "Warten", "Garden", "Harten",
                                         "Kinder", "Schule"};

// What the menu offered the last time, and the answer the test gives.
struct MenuAnswer {
  std::vector<std::string> visible;  // captions of the visible items, "-" for the separator
  int choose = -1;                   // the item clicked, -1 none
  std::string screenshot;
  PopupMenuScript before;
  MenuAnswer() {
    before = SetPopupMenuScript([this](SpellPopup& menu) -> QAction* {
      visible.clear();
      for (QAction* a : menu.mm)
        if (a->isVisible()) visible.push_back(a->isSeparator() ? "-" : a->text().toStdString());
      if (!screenshot.empty()) {
        menu.xsp->popup(QPoint(0, 0));
        EXPECT_TRUE(saveDialogScreenshot(menu.xsp, screenshot));
      }
      return choose >= 0 ? menu.mm.at(static_cast<size_t>(choose)) : nullptr;
    });
  }
  ~MenuAnswer() { SetPopupMenuScript(std::move(before)); }
};

struct Popup : ::testing::Test {
  CheckHarness h{kPopupWords, "popup_dictionary"};
  platform::RichTextArea area;
  MenuAnswer menu;
  int32_t handle() const { return area.hostHandle(); }
  void SetUp() override {
    h.control.setUILanguage(german);
    h.control.setSelectionMethod(Sel_TwigglyUnderline);
    h.control.setSelectionColor(200);
  }
};

TEST_F(Popup, ACorrectWordShowsNothing) {
  area.loadRtf("Haus Gartn Schule");
  EXPECT_FALSE(PopupCharPos(h.control, 2, handle(), TX_Textcontroll));
  EXPECT_TRUE(menu.visible.empty());
  EXPECT_EQ(MisspelledWordFromCharPos(h.control, 2, handle(), TX_Textcontroll), u"");
}

TEST_F(Popup, AWrongWordGetsItsSuggestionsAndTheFixedItems) {
  area.loadRtf("Haus Gartn Schule");
  EXPECT_EQ(MisspelledWordFromCharPos(h.control, 7, handle(), TX_Textcontroll), u"Gartn");
  EXPECT_EQ(area.selection(), (std::pair<int, int>{5, 10}));  // stays selected for the replacement
  menu.screenshot = "spellcheck_popup_menu";
  EXPECT_FALSE(PopupCharPos(h.control, 7, handle(), TX_Textcontroll));
  // Two suggestions: mm(0) and mm(1) carry them, mm(2) to mm(9) are hidden.
  EXPECT_EQ(menu.visible, (std::vector<std::string>{"Garten", "Garden", "-", "Alle Ignorieren", "Hinzufügen"}));
  EXPECT_EQ(h.control.PopupWord(), u"Gartn");
  // A word without suggestions shows the fixed items only.
  menu.screenshot.clear();
  area.loadRtf("Qqqqq");
  PopupCharPos(h.control, 2, handle(), TX_Textcontroll);
  EXPECT_EQ(menu.visible, (std::vector<std::string>{"-", "Alle Ignorieren", "Hinzufügen"}));
}

TEST_F(Popup, ChoosingASuggestionReportsItAndChecksTheLastInputAgain) {
  area.loadRtf("Haus Gartn Schule");
  std::vector<std::string> changes;
  h.handler = [&](int32_t id, DispParams& args) {
    if (id != kEventChangeWord) return;
    changes.push_back(toUtf8(args[0].get().text()));
    area.insertPlainText(toUtf8(args[0].get().text()));
  };
  menu.choose = 1;
  h.events.clear();
  PopupCharPos(h.control, 7, handle(), TX_Textcontroll);
  ASSERT_GE(menu.visible.size(), 2u);
  EXPECT_EQ(changes, std::vector<std::string>{menu.visible[1]});
  ASSERT_FALSE(h.events.empty());
  // The wrong word first (checked as it was, False), the replacement next, then the check of the caret's words.
  ASSERT_GE(h.events.size(), 6u);
  EXPECT_EQ(h.events[1], (RecordedEvent{kEventSpellCheckWord, {"Gartn", "0"}}));
  EXPECT_EQ(h.events[2], (RecordedEvent{kEventChangeWord, {"Garden"}}));
  EXPECT_EQ(h.events[3], (RecordedEvent{kEventSpellCheckWord, {"Garden", "-1"}}));
  EXPECT_EQ(h.events[5], (RecordedEvent{kEventTextSpellChecked, {"1", "0"}}));
  EXPECT_EQ(area.plainText(), "Haus " + menu.visible[1] + " Schule");
}

TEST_F(Popup, IgnoreAllMakesTheWordCorrectAndAddWritesTheUserDictionary) {
  area.loadRtf("Haus Gartn Schulle");
  menu.choose = 11;
  PopupCharPos(h.control, 7, handle(), TX_Textcontroll);
  EXPECT_EQ(MisspelledWordFromCharPos(h.control, 7, handle(), TX_Textcontroll), u"");
  menu.choose = 12;
  std::vector<int32_t> ids;
  h.events.clear();
  PopupCharPos(h.control, 13, handle(), TX_Textcontroll);
  for (const RecordedEvent& e : h.events) EXPECT_NE(e.id, kEventChangeWord);
  EXPECT_EQ(MisspelledWordFromCharPos(h.control, 13, handle(), TX_Textcontroll), u"");
  EXPECT_EQ(readBytes(processFolder() / "popup_dictionary" / "klein.oxu"), "Schulle\r\n");
}

TEST_F(Popup, WithoutADictionaryTheMenuStaysHidden) {
  ControlHarness bare;
  area.loadRtf("Gartn");
  EXPECT_FALSE(PopupCharPos(bare.control, 2, handle(), TX_Textcontroll));
  EXPECT_TRUE(menu.visible.empty());
  EXPECT_EQ(MisspelledWordFromCharPos(bare.control, 2, handle(), TX_Textcontroll), u"");
  EXPECT_EQ(MisspelledWordFromMousePos(bare.control, 15, 15, handle(), TX_Textcontroll), u"");
}

TEST(PopupMouse, TwipsBecomePixelsExceptForPopupWithKind11) {
  ASSERT_EQ(TwipsToPixels(1440), 96);  // the offscreen screen: 15 twips a pixel
  struct Case {
    float x, y;
    bool pixels;
    int32_t px, py;
  } cases[] = {{150, 30, true, 150, 30}, {150, 30, false, 10, 2}, {29.6f, 14.4f, false, 2, 0}, {0, 0, false, 0, 0}};
  for (const Case& c : cases) {
    const PopupPoint p = MousePositionToPixels(c.x, c.y, c.pixels);
    EXPECT_EQ(p.x, c.px);
    EXPECT_EQ(p.y, c.py);
  }
}

TEST_F(Popup, TheMousePositionFindsTheWordThroughTheHost) {
  area.loadRtf("Gartn");
  area.resize(300, 60);
  area.show();
  // Pixel (20, 8) lies on the word's second letter; in twips that is (300, 120). The left margin (pixel
  // 5) gives position 0, where there is no word.
  EXPECT_EQ(MisspelledWordFromMousePos(h.control, 300, 120, handle(), TX_Textcontroll), u"Gartn");
  EXPECT_EQ(MisspelledWordFromMousePos(h.control, 75, 120, handle(), TX_Textcontroll), u"");
  EXPECT_EQ(MisspelledWordFromMousePos(h.control, 300, 120, 999999, TX_Textcontroll), u"");  // no such host
}

TEST_F(Popup, MembersByDispatchIdentifier) {
  ClientObject object(CreateByClassFactory(&GetClassObject, kClsidOrtholux));
  ASSERT_TRUE(object);
  EXPECT_EQ(object.idOf(u"popupcharpos"), 0x60030076);
  EXPECT_EQ(object.idOf(u"PopupMousePos"), 0x60030077);
  EXPECT_EQ(object.idOf(u"MisspelledWordFromMousePos"), 0x60030078);
  EXPECT_EQ(object.idOf(u"MisspelledWordFromCharPos"), 0x60030079);
  // Not loaded: False and "".
  EXPECT_EQ(object.call(0x60030076, {Variant::i4(2), Variant::i4(handle()), Variant::i4(3)}), Variant::boolean(false));
  EXPECT_EQ(object.call(0x60030077, {Variant::r4(15), Variant::r4(15), Variant::i4(handle()), Variant::i4(3)}),
            Variant::boolean(false));
  EXPECT_EQ(object.call(0x60030078, {Variant::r4(15), Variant::r4(15), Variant::i4(handle()), Variant::i4(3)}),
            Variant(u""));
  EXPECT_EQ(object.call(0x60030079, {Variant::i4(2), Variant::i4(handle()), Variant::i4(3)}), Variant(u""));
  EXPECT_EQ(object.lastHr, kOk);
}

}  // namespace
}  // namespace mv::spellcheck

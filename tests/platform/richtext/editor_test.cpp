// The word-processing editor and the read-only view, headless: loading, typing, inserting a wording
// at the caret, formatting a selection, the ruler, saving; the spell checker's host-text calls and
// marks that never reach the saved text.
#include <QComboBox>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "platform/richtext/rich_text_editor.h"
#include "platform/richtext/rich_text_view.h"
#include "platform/richtext/rtf_reader.h"
#include "tests/platform/richtext/fixtures.h"

namespace mv::platform {
namespace {

using fixtures::paragraphTexts;

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    editor.resize(640, 320);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
  }
  RtfDocument saved() const { return readRtf(editor.SaveToMemory(RichTextEditor::kRtf)); }
  template <typename T>
  T* child(const char* name) const { return editor.findChild<T*>(name); }

  RichTextEditor editor;
};

const std::string kText = "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\fs22 Hallo {\\b Welt}\\par Zweite Zeile\\par}";

TEST_F(EditorTest, LoadTypeSave) {
  ASSERT_TRUE(editor.LoadFromMemory(kText, RichTextEditor::kRtf));
  EXPECT_EQ(editor.SelStart(), 0);
  EXPECT_EQ(paragraphTexts(saved()), (std::vector<std::string>{"Hallo Welt", "Zweite Zeile"}));
  editor.SelStart(11);  // start of the second paragraph
  QTest::keyClicks(editor.textArea(), "Die ");
  QTest::keyClick(editor.textArea(), Qt::Key_End);
  QTest::keyClick(editor.textArea(), Qt::Key_Return);
  QTest::keyClicks(editor.textArea(), "Neu");
  const RtfDocument d = saved();
  EXPECT_EQ(paragraphTexts(d), (std::vector<std::string>{"Hallo Welt", "Die Zweite Zeile", "Neu"}));
  // Typed text takes the format around it.
  EXPECT_EQ(d.paragraphs[2].runs[0].format.font, "Arial");
  EXPECT_EQ(d.paragraphs[2].runs[0].format.halfPoints, 22);
  // The save ends as the editor's saves do.
  const std::string rtf = editor.SaveToMemory(RichTextEditor::kRtf);
  EXPECT_EQ(rtf.substr(rtf.size() - 6), "\\par }");
  EXPECT_EQ(editor.SaveToMemory(RichTextEditor::kPlainText), "Hallo Welt\r\nDie Zweite Zeile\r\nNeu");
  std::string buffer = "alt";
  editor.SaveToMemoryBuffer(buffer, RichTextEditor::kRtf);
  EXPECT_EQ(buffer, rtf);
  EXPECT_EQ(editor.SaveToMemory(7), "");
  EXPECT_FALSE(editor.LoadFromMemory("x", 7));
}

TEST_F(EditorTest, InsertWordingAtCaretInCurrentFormat) {
  editor.LoadFromMemory(kText, RichTextEditor::kRtf);
  editor.SelStart(10);  // after "Welt", which is bold
  editor.LoadFromMemory(" arbeitet gut.\r\nNeuer Absatz ", RichTextEditor::kPlainText, true);
  const RtfDocument d = saved();
  EXPECT_EQ(paragraphTexts(d), (std::vector<std::string>{"Hallo Welt arbeitet gut.", "Neuer Absatz ", "Zweite Zeile"}));
  EXPECT_TRUE(d.paragraphs[0].runs.back().format.bold);
  EXPECT_EQ(d.paragraphs[0].runs.back().text, "Welt arbeitet gut.");
  EXPECT_EQ(editor.SelStart(), 10 + 15 + 13);
  // The caret can be put anywhere afterwards, also beyond the end (clamped).
  editor.SelStart(100000);
  EXPECT_EQ(editor.SelStart(), editor.textArea()->textLength());
}

TEST_F(EditorTest, ReplaceSelectionAndReselect) {
  editor.LoadFromMemory("{\\rtf1 Das Hasu steht.\\par}", RichTextEditor::kRtf);
  editor.SelStart(4);
  editor.SelLength(4);
  EXPECT_EQ(editor.SelText(), "Hasu");
  // A correction: replace, then select the new word again.
  const int start = editor.SelStart();
  editor.SelText("Häuschen");
  editor.SelStart(start);
  editor.SelLength(8);
  EXPECT_EQ(editor.SelText(), "Häuschen");
  EXPECT_EQ(paragraphTexts(saved()), std::vector<std::string>{"Das Häuschen steht."});
  // Without a selection the word is inserted at the caret.
  editor.SelStart(0);
  editor.SelText("Ja ");
  EXPECT_EQ(editor.SelLength(), 0);
  EXPECT_EQ(paragraphTexts(saved()), std::vector<std::string>{"Ja Das Häuschen steht."});
}

TEST_F(EditorTest, ButtonBarFormatsTheSelection) {
  editor.LoadFromMemory("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\fs20 Hallo Welt\\par Zweiter\\par}", RichTextEditor::kRtf);
  editor.SelStart(6);
  editor.SelLength(4);
  child<QToolButton>("boldButton")->click();
  child<QToolButton>("italicButton")->click();
  emit child<QComboBox>("sizeBox")->textActivated("14");
  emit child<QComboBox>("fontBox")->textActivated("DejaVu Sans");
  child<QToolButton>("alignCenterButton")->click();
  RtfDocument d = saved();
  ASSERT_EQ(d.paragraphs[0].runs.size(), 2u);
  EXPECT_FALSE(d.paragraphs[0].runs[0].format.bold);
  const CharFormat& w = d.paragraphs[0].runs[1].format;
  EXPECT_EQ(d.paragraphs[0].runs[1].text, "Welt");
  EXPECT_TRUE(w.bold && w.italic && !w.underline);
  EXPECT_EQ(w.halfPoints, 28);
  EXPECT_EQ(w.font, "DejaVu Sans");
  EXPECT_EQ(d.paragraphs[0].format.alignment, Alignment::Center);
  EXPECT_EQ(d.paragraphs[1].format.alignment, Alignment::Left);
  EXPECT_TRUE(child<QToolButton>("boldButton")->isChecked());
  // Taking bold off again.
  child<QToolButton>("boldButton")->click();
  EXPECT_FALSE(saved().paragraphs[0].runs[1].format.bold);
  // A heading style formats the whole paragraph.
  editor.SelStart(13);
  editor.buttonBar()->applyStyle("Überschrift 1");
  d = saved();
  EXPECT_TRUE(d.paragraphs[1].runs[0].format.bold);
  EXPECT_EQ(d.paragraphs[1].runs[0].format.halfPoints, 32);
}

TEST_F(EditorTest, ZoomAndControlCharactersLeaveTheTextAlone) {
  editor.LoadFromMemory(fixtures::storedTexts()[1].rtf, RichTextEditor::kRtf);
  const std::string before = editor.SaveToMemory(RichTextEditor::kRtf);
  editor.SelStart(3);
  emit child<QComboBox>("zoomBox")->textActivated("200 %");
  EXPECT_DOUBLE_EQ(editor.textArea()->zoom(), 2.0);
  EXPECT_EQ(editor.SelStart(), 3);
  child<QToolButton>("controlCharsButton")->click();
  EXPECT_TRUE(editor.textArea()->showsControlCharacters());
  EXPECT_EQ(editor.SaveToMemory(RichTextEditor::kRtf), before);
  // Typing at 200 % gives the same size as typing at 100 %.
  QTest::keyClicks(editor.textArea(), "x");
  EXPECT_EQ(saved().paragraphs[0].runs[0].format.halfPoints, 24);
}

TEST_F(EditorTest, RulerSetsIndentsAndTabStops) {
  editor.LoadFromMemory("{\\rtf1 Eins\\par Zwei\\par}", RichTextEditor::kRtf);
  RulerBar* ruler = editor.ruler();
  const int y = ruler->height() / 2 + 4;
  // Click on the scale: left tab stop; drag it off the ruler: gone.
  const int tabX = ruler->xAt(1134);
  QTest::mouseClick(ruler, Qt::LeftButton, {}, QPoint(tabX, 8));
  ASSERT_EQ(saved().paragraphs[0].format.tabs.size(), 1u);
  EXPECT_NEAR(saved().paragraphs[0].format.tabs[0].position, 1134, 15);
  EXPECT_TRUE(saved().paragraphs[1].format.tabs.empty());
  QTest::mousePress(ruler, Qt::LeftButton, {}, QPoint(tabX, 8));
  QTest::mouseRelease(ruler, Qt::LeftButton, {}, QPoint(tabX, ruler->height() + 20));
  EXPECT_TRUE(saved().paragraphs[0].format.tabs.empty());
  // Drag the left indent marker over both paragraphs.
  editor.textArea()->setSelection(0, -1);
  QTest::mousePress(ruler, Qt::LeftButton, {}, QPoint(ruler->xAt(0), ruler->height() - 3));
  QMouseEvent move(QEvent::MouseMove, QPointF(ruler->xAt(567), y), ruler->mapToGlobal(QPointF(ruler->xAt(567), y)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(ruler, &move);
  QTest::mouseRelease(ruler, Qt::LeftButton, {}, QPoint(ruler->xAt(567), ruler->height() - 3));
  for (const Paragraph& p : saved().paragraphs) EXPECT_NEAR(p.format.leftIndent, 567, 15);
  // First-line marker: a hanging indent relative to the left indent.
  editor.SelStart(0);
  QTest::mousePress(ruler, Qt::LeftButton, {}, QPoint(ruler->xAt(567), 2));
  QTest::mouseRelease(ruler, Qt::LeftButton, {}, QPoint(ruler->xAt(283), 2));
  EXPECT_NEAR(saved().paragraphs[0].format.firstIndent, -284, 15);
  EXPECT_EQ(saved().paragraphs[1].format.firstIndent, 0);
}

TEST_F(EditorTest, KeyAndMouseEventsAndFocus) {
  QSignalSpy down(&editor, &RichTextEditor::keyDown), up(&editor, &RichTextEditor::keyUp),
      mouse(&editor, &RichTextEditor::mouseUp);
  QTest::keyClick(editor.textArea(), Qt::Key_A);
  QTest::mouseClick(editor.textArea()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(down.count(), 1);
  EXPECT_EQ(up.count(), 1);
  EXPECT_EQ(mouse.count(), 1);
  EXPECT_EQ(down.at(0).at(0).toInt(), static_cast<int>(Qt::Key_A));
  EXPECT_EQ(editor.focusProxy(), editor.textArea());
}

TEST_F(EditorTest, UnreadableTextShowsAsPlainText) {
  std::string junk = "\x01\x02{\\rtf";
  for (int i = 0; i < 300; ++i) junk += static_cast<char>((i * 37) & 0xFF);
  EXPECT_TRUE(editor.LoadFromMemory(junk, RichTextEditor::kRtf));
  EXPECT_TRUE(editor.LoadFromMemory("Nur Text", RichTextEditor::kRtf));
  EXPECT_EQ(editor.SaveToMemory(RichTextEditor::kPlainText), "Nur Text");
}

// What the spell checker sees and does.
TEST_F(EditorTest, HostText) {
  RichTextArea* area = editor.textArea();
  editor.LoadFromMemory("{\\rtf1 Gr\\'fc\\'dfe\\tab \\u321?\\line x\\par Zwei\\par}", RichTextEditor::kRtf);
  EXPECT_EQ(area->hostText(), QString::fromUtf8("Grüße\tŁ\vx\nZwei"));
  EXPECT_EQ(area->hostTextCp1252(), "Gr\xFC\xDF" "e\t?\vx\nZwei");
  EXPECT_EQ(area->textLength(), 14);
  struct Case {
    int start, end;
    std::pair<int, int> expected;
  };
  for (const Case& c : std::vector<Case>{{0, -1, {0, 14}}, {12, 5, {5, 12}}, {-3, 99, {0, 14}}, {4, 4, {4, 4}}}) {
    area->setSelection(c.start, c.end);
    EXPECT_EQ(area->selection(), c.expected) << c.start << "," << c.end;
  }
  // Position from a point.
  const QRect r = area->cursorRect([&] { QTextCursor c(area->document()); c.setPosition(11); return c; }());
  EXPECT_EQ(area->charFromPos(r.center() + QPoint(1, 0)), 11);
  // The handle finds the control while it lives.
  const int32_t handle = editor.hostHandle();
  EXPECT_EQ(HostTextRegistry::find(handle), area);
  auto* other = new RichTextArea;
  const int32_t otherHandle = other->hostHandle();
  EXPECT_NE(otherHandle, handle);
  delete other;
  EXPECT_EQ(HostTextRegistry::find(otherHandle), nullptr);
  area->setRedraw(false);
  EXPECT_FALSE(area->viewport()->updatesEnabled());
  area->setRedraw(true);
  EXPECT_TRUE(area->viewport()->updatesEnabled());
}

TEST_F(EditorTest, MarksNeverReachTheSavedText) {
  RichTextArea* area = editor.textArea();
  editor.LoadFromMemory("{\\rtf1{\\fonttbl{\\f0 Arial;}}Der Hnud und die Ktaze.\\par}", RichTextEditor::kRtf);
  const std::string clean = editor.SaveToMemory(RichTextEditor::kRtf);
  using Layer = RichTextArea::MarkLayer;
  using Ranges = std::vector<std::pair<int, int>>;
  area->setSelection(4, 8);
  area->setMark(MarkKind::WavyUnderline, true);
  area->setSelection(17, 22);
  area->setMark(MarkKind::DoubleUnderline, true);
  area->setMarkTextColor(200);
  area->setMarkBackColor(0x80000005u);
  EXPECT_EQ(area->markedRanges(Layer::Wavy), (Ranges{{4, 8}}));
  EXPECT_EQ(area->markedRanges(Layer::Double), (Ranges{{17, 22}}));
  EXPECT_EQ(area->markedRanges(Layer::TextColor), (Ranges{{17, 22}}));
  editor.grab();  // paints the marks
  EXPECT_EQ(editor.SaveToMemory(RichTextEditor::kRtf), clean);
  // Marks follow edits before them.
  editor.SelStart(0);
  editor.SelText("Ja, ");
  EXPECT_EQ(area->markedRanges(Layer::Wavy), (Ranges{{8, 12}}));
  // Unmarking a part splits a mark; a colour mark is taken off by nullopt.
  area->setSelection(9, 10);
  area->setMark(MarkKind::WavyUnderline, false);
  EXPECT_EQ(area->markedRanges(Layer::Wavy), (Ranges{{8, 9}, {10, 12}}));
  area->setSelection(0, -1);
  area->setMarkTextColor(std::nullopt);
  EXPECT_TRUE(area->markedRanges(Layer::TextColor).empty());
  EXPECT_EQ(area->markedRanges(Layer::Double), (Ranges{{21, 26}}));
  area->setMark(MarkKind::DoubleUnderline, false);
  area->setMark(MarkKind::WavyUnderline, false);
  area->setMarkBackColor(std::nullopt);
  EXPECT_TRUE(area->markedRanges(Layer::Wavy).empty());
  EXPECT_TRUE(area->markedRanges(Layer::Double).empty());
  EXPECT_TRUE(area->markedRanges(Layer::BackColor).empty());
  area->setSelection(0, 3);
  area->setMark(MarkKind::WavyUnderline, true);
  area->clearMarks();
  EXPECT_TRUE(area->markedRanges(Layer::Wavy).empty());
  const RtfDocument d = saved();
  for (const auto& r : d.paragraphs[0].runs) {
    EXPECT_FALSE(r.format.underline);
    EXPECT_FALSE(r.format.color);
  }
}

TEST(RichTextView, ValueInAndOut) {
  RichTextView view;
  for (const auto& f : fixtures::storedTexts()) {
    view.setValue(f.rtf);
    const std::string value = view.value();
    EXPECT_EQ(value.substr(value.size() - 9), "\\par\r\n}\r\n") << f.name;
    EXPECT_EQ(paragraphTexts(readRtf(value)), f.paragraphs) << f.name;
    // Shown again unchanged, the view gives the same bytes.
    view.setValue(value);
    EXPECT_EQ(view.value(), value) << f.name;
  }
  // A value that is not RTF is shown as it is.
  view.setValue(" ");
  EXPECT_EQ(view.toPlainText(), " ");
  view.setValue("");
  EXPECT_EQ(view.toPlainText(), "");
  // No length limit.
  const std::string longBody(100000, 'a');
  view.setValue("{\\rtf1 " + longBody + "\\par}");
  EXPECT_EQ(readRtf(view.value()).paragraphs[0].text(), longBody);
  // Typing changes nothing.
  view.setValue(kText);
  const std::string before = view.value();
  QTest::keyClicks(&view, "xyz");
  QTest::keyClick(&view, Qt::Key_Delete);
  EXPECT_EQ(view.value(), before);
  EXPECT_TRUE(view.isReadOnly());
  // The whole text in one font, as the text-format dialog asks.
  view.applyFont("Trebuchet MS", 10);
  for (const Paragraph& p : readRtf(view.value()).paragraphs)
    for (const auto& r : p.runs) EXPECT_EQ(r.format.font + "/" + std::to_string(r.format.halfPoints), "Trebuchet MS/20");
}

}  // namespace
}  // namespace mv::platform

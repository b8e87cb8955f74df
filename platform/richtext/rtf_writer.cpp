// RTF writer. The output simulates the reader's state: the header leaves the state the reader
// starts a body with (font 0, 12 pt, no attributes, default paragraph), and each run switches only
// the attributes that differ, so the same document always gives the same bytes.
#include "platform/richtext/rtf_writer.h"

#include <algorithm>

#include "platform/richtext/rtf_out.h"

namespace mv::platform {

namespace {

template <typename T>
int indexOf(std::vector<T>& list, const T& value) {
  auto it = std::find(list.begin(), list.end(), value);
  if (it != list.end()) return static_cast<int>(it - list.begin());
  list.push_back(value);
  return static_cast<int>(list.size() - 1);
}

class Writer {
 public:
  Writer(const RtfDocument& doc, RtfEnding ending) : doc_(doc), ending_(ending) {}
  std::string write();

 private:
  void switchTo(const CharFormat& f);
  void paragraphFormat(const ParaFormat& p);

  const RtfDocument& doc_;
  RtfEnding ending_;
  RtfOut out_;
  std::vector<std::string> fonts_;
  std::vector<RtfColor> colors_;
  CharFormat cur_;
};

void Writer::switchTo(const CharFormat& f) {
  if (f.font != cur_.font) out_.word("f", indexOf(fonts_, f.font));
  if (f.halfPoints != cur_.halfPoints) out_.word("fs", f.halfPoints);
  if (f.bold != cur_.bold) out_.word(f.bold ? "b" : "b0");
  if (f.italic != cur_.italic) out_.word(f.italic ? "i" : "i0");
  if (f.underline != cur_.underline) out_.word(f.underline ? "ul" : "ulnone");
  if (f.strike != cur_.strike) out_.word(f.strike ? "strike" : "strike0");
  if (f.color != cur_.color) out_.word("cf", f.color ? indexOf(colors_, *f.color) + 1 : 0);
  cur_ = f;
}

void Writer::paragraphFormat(const ParaFormat& p) {
  out_.word("pard");
  if (p.alignment == Alignment::Center) out_.word("qc");
  if (p.alignment == Alignment::Right) out_.word("qr");
  if (p.alignment == Alignment::Justify) out_.word("qj");
  if (p.leftIndent) out_.word("li", p.leftIndent);
  if (p.rightIndent) out_.word("ri", p.rightIndent);
  if (p.firstIndent) out_.word("fi", p.firstIndent);
  if (p.spaceBefore) out_.word("sb", p.spaceBefore);
  if (p.spaceAfter) out_.word("sa", p.spaceAfter);
  if (p.lineSpacing) {
    out_.word("sl", p.lineSpacing);
    out_.word("slmult", p.lineMultiple ? 1 : 0);
  }
  for (const TabStop& t : p.tabs) {
    if (t.kind == TabKind::Center) out_.word("tqc");
    if (t.kind == TabKind::Right) out_.word("tqr");
    if (t.kind == TabKind::Decimal) out_.word("tqdec");
    out_.word("tx", t.position);
  }
}

std::string Writer::write() {
  // Font and colour tables in the order of first use; font 0 is the first font of the text.
  for (const Paragraph& p : doc_.paragraphs) {
    for (const Run& r : p.runs) {
      indexOf(fonts_, r.format.font);
      if (r.format.color) indexOf(colors_, *r.format.color);
    }
    indexOf(fonts_, p.markFormat.font);
    if (p.markFormat.color) indexOf(colors_, *p.markFormat.color);
  }
  cur_.font = fonts_.front();  // the reader starts in font 0 (\deff0)
  RtfOut body;
  std::swap(out_, body);
  out_.raw("\r\n");
  out_.word("viewkind", 4);
  out_.word("uc", 1);
  out_.word("pard");
  // Font and size are written at the start even where they are the reader's defaults: some
  // readers take body text before the first font change for part of the header.
  const Paragraph& head = doc_.paragraphs.front();
  const CharFormat& start = head.runs.empty() ? head.markFormat : head.runs.front().format;
  out_.word("f", indexOf(fonts_, start.font));
  out_.word("fs", start.halfPoints);
  cur_.halfPoints = start.halfPoints;
  ParaFormat para;
  bool first = true;
  for (const Paragraph& p : doc_.paragraphs) {
    if (!first && ending_ == RtfEnding::RichEdit) out_.raw("\r\n");
    if (p.format != para) {
      paragraphFormat(p.format);
      para = p.format;
    }
    for (const Run& r : p.runs) {
      switchTo(r.format);
      out_.text(r.text);
    }
    if (p.runs.empty()) switchTo(p.markFormat);
    out_.word("par");
    first = false;
  }
  std::swap(out_, body);

  out_.raw("{\\rtf1\\ansi\\ansicpg1252\\deff0");
  out_.word("deflang", doc_.defaultLanguage);
  out_.raw("{\\fonttbl");
  for (size_t i = 0; i < fonts_.size(); ++i) {
    out_.raw("{");
    out_.word("f", static_cast<int>(i));
    out_.word("fnil");
    out_.word("fcharset0");
    std::string name = fonts_[i];
    name.erase(std::remove(name.begin(), name.end(), ';'), name.end());
    out_.text(name);
    out_.raw(";}");
  }
  out_.raw("}");
  if (!colors_.empty()) {
    out_.raw("{\\colortbl ;");
    for (const RtfColor& c : colors_) {
      out_.word("red", c.red);
      out_.word("green", c.green);
      out_.word("blue", c.blue);
      out_.raw(";");
    }
    out_.raw("}");
  }
  std::string result = out_.take();
  result += body.take();
  result += ending_ == RtfEnding::WordProcessor ? " }" : "\r\n}\r\n";
  return result;
}

}  // namespace

std::string writeRtf(const RtfDocument& doc, RtfEnding ending) {
  RtfDocument copy = doc;
  copy.normalize();
  return Writer(copy, ending).write();
}

std::string escapeRtfText(std::string_view utf8) {
  RtfOut out;
  out.text(utf8, true);
  out.endWord();
  return out.take();
}

}  // namespace mv::platform

// String-level operations on stored rich text, built on the reader's view of the text.
#include "platform/richtext/rtf_text.h"

#include "platform/richtext/rtf_out.h"
#include "platform/richtext/rtf_reader.h"

namespace mv::platform {

namespace {

bool isBlank(std::string_view s) {
  return s.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace

std::string RTF2STRING(std::string_view rtf) { return readRtf(rtf).plainText("\r\n"); }

std::string newTextRtf(std::string_view font, int points, std::string_view body) {
  RtfOut out;
  out.raw("{\\rtf1\\ansicpg1\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil\\fcharset0 ");
  out.text(font);
  out.raw(";}}\\viewkind4\\uc1\\pard");
  out.word("fs", points < 0 ? 0 : 2 * points);
  // A body starting with a letter follows the number directly, as such texts have always been
  // written; a digit, '-' or blank would run into the number or be taken as its delimiter.
  if (!body.empty() && (body[0] == '-' || body[0] == ' ' || (body[0] >= '0' && body[0] <= '9')))
    out.endWord();
  else
    out.raw("");
  out.text(body, true);
  out.raw("\\par}");
  return out.take();
}

std::string appendRtfParagraph(std::string_view rtf, std::string_view text, std::string_view font,
                               int points) {
  if (!isRtfText(rtf)) {
    std::string body = readRtf(rtf).plainText("\n");
    if (isBlank(body)) body.clear();
    else body += '\n';
    body.append(text);
    return newTextRtf(font, points, body);
  }
  RtfReadInfo info;
  readRtf(rtf, &info);
  std::string result(rtf.substr(0, info.bodyEnd));
  const bool closed = info.openGroups == 0;
  // Close what a damaged text left open, down to the outer group.
  for (int k = 1; k < info.openGroups; ++k) result += '}';
  RtfOut out(info.endsInControlWord && info.openGroups <= 1);
  // The new paragraph must neither be eaten as a \uN fallback nor be hidden text.
  if (info.skipPending && info.openGroups <= 1) out.raw("{}");
  if (info.endsHidden) out.word("v0");
  if (info.openParagraphHasText) out.word("par");
  out.text(text, true);
  out.word("par");
  result += out.take();
  result += '}';
  if (closed) result.append(rtf.substr(info.bodyEnd + 1));
  return result;
}

std::string withRtfFont(std::string_view rtf, std::string_view font, int points, RtfEnding ending) {
  RtfDocument doc = readRtf(rtf);
  const int halfPoints = points < 0 ? 0 : 2 * points;
  auto apply = [&](CharFormat& f) {
    f.font = std::string(font);
    f.halfPoints = halfPoints;
  };
  for (Paragraph& p : doc.paragraphs) {
    apply(p.markFormat);
    for (Run& r : p.runs) apply(r.format);
  }
  return writeRtf(doc, ending);
}

}  // namespace mv::platform

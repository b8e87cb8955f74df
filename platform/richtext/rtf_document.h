// The rich-text document as the RTF reader produces it and the RTF writer consumes it, independent
// of any widget: paragraphs, each with its paragraph format and a list of runs of equally formatted
// characters. Text is UTF-8; a tab is '\t' and a line break inside a paragraph is U+2028.
// Lengths are in twips (1/20 point) as in RTF, font sizes in half points.
// Invariant after normalize(): adjacent runs of a paragraph differ in format and no run is empty;
// a document has at least one paragraph.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mv::platform {

// Largest font size the formats carry, in half points (1638 pt).
constexpr int kMaxHalfPoints = 3276;

// A colour as red, green and blue (0..255 each).
struct RtfColor {
  uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const RtfColor&) const = default;
};

// Character format of a run. An empty font name means "the reader's default" (no font table).
struct CharFormat {
  std::string font;
  int halfPoints = 24;  // RTF default: 12 pt
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  std::optional<RtfColor> color;  // none: automatic colour
  bool operator==(const CharFormat&) const = default;
};

enum class Alignment { Left, Center, Right, Justify };
enum class TabKind { Left, Center, Right, Decimal };

struct TabStop {
  int position = 0;  // twips from the left margin
  TabKind kind = TabKind::Left;
  bool operator==(const TabStop&) const = default;
};

// Paragraph format. lineSpacing 0 means single spacing; with lineMultiple it is in 240ths of a line,
// otherwise a positive value is "at least" and a negative one "exactly" that many twips.
struct ParaFormat {
  Alignment alignment = Alignment::Left;
  int leftIndent = 0;
  int rightIndent = 0;
  int firstIndent = 0;  // relative to leftIndent, may be negative
  int spaceBefore = 0;
  int spaceAfter = 0;
  int lineSpacing = 0;
  bool lineMultiple = false;
  std::vector<TabStop> tabs;  // ascending positions
  bool operator==(const ParaFormat&) const = default;
};

struct Run {
  CharFormat format;
  std::string text;
  bool operator==(const Run&) const = default;
};

struct Paragraph {
  ParaFormat format;
  std::vector<Run> runs;
  // The character format of the paragraph mark: decides the height of an empty paragraph.
  // After normalize() it equals the last run's format when the paragraph has runs.
  CharFormat markFormat;
  bool operator==(const Paragraph&) const = default;
  // The paragraph's text without formatting.
  std::string text() const;
};

struct RtfDocument {
  std::vector<Paragraph> paragraphs;
  int defaultLanguage = 1031;  // \deflang: German
  bool operator==(const RtfDocument&) const = default;

  // Merges equally formatted neighbour runs, drops empty runs, fixes mark formats and makes sure
  // there is at least one paragraph. Reader and converters return normalised documents.
  void normalize();
  // Plain text with paragraphs joined by separator; line breaks (U+2028) become separator too.
  std::string plainText(std::string_view separator = "\r\n") const;
};

}  // namespace mv::platform

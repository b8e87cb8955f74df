// QORSTRINGLIST: a QORARRAY whose elements are the lines of a text. The text view (TEXTVALUE) joins
// the lines, each followed by CR LF; assigning it cuts a text at every CR LF pair (a lone CR or LF is no
// separator). Lines stored through the CURRENT assign (and so PUT, SET, REPLACE) and through INS and
// INSERT lose their CR LF pairs; ADD stores its value's display string unchanged, line breaks included.
// With the tab flag set, every tab in a line given to the CURRENT assign or in a text given to TEXTVALUE
// becomes one space. Everything else (cursor, flags, GET, DEL, SKIP, SORT, SCAN ...) is QORARRAY's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "utility/qorarray.h"

namespace mv {

class QORSTRINGLIST : public QORARRAY {
 public:
  // The empty list; a string text is then assigned to TEXTVALUE.
  explicit QORSTRINGLIST(const platform::Usual& text = {}, bool expandTabs = false);

  using QORARRAY::CURRENT;
  using QORARRAY::INS;

  // Appends the value's display string (ASSTRING) as it is.
  platform::Status ADD(platform::Usual value) override;
  // ADD of the empty string.
  platform::Status APPEND() override;
  // Answers the former text; a string becomes the new text, any other value changes nothing (the
  // cursor then rests on the last line, as after reading the text).
  platform::Usual FILLUSING(const platform::Usual& text) override;
  // Removes every CR LF pair from the line (tabs become spaces with the tab flag) and overwrites the line
  // at the cursor; answers the former line. Nothing on an empty list.
  platform::Usual CURRENT(platform::Usual line) override;
  // Removes every CR LF pair from the line (tabs stay) and inserts it as QORARRAY::INS does.
  platform::Status INS(platform::Usual line, int64_t position) override;

  size_t COUNT() const { return SIZE(); }
  // Every line followed by CR LF; "" for an empty list. Reads each line with GET, so the cursor ends on
  // the last line with the end flag clear.
  std::string TEXTVALUE();
  // Replaces all lines by those of the text: the parts between CR LF pairs, and the rest after the last
  // pair when it is not blank (only spaces, tabs, CR and LF). The cursor ends on the last line.
  void TEXTVALUE(std::string_view text);
  // Index of the first line equal to the text when both are in lower case (equality under the
  // exact-comparison setting, as SCAN compares); 0 when there is none. The cursor does not move.
  size_t SCANLOWER(std::string_view text);

  bool expandTabs() const { return expandTabs_; }

 private:
  std::string cleanLine(const platform::Usual& line, bool tabsToSpaces) const;
  bool expandTabs_ = false;
};

}  // namespace mv

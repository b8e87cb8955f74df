// Building RTF output text: control words, raw syntax and escaped body text, with the blank that
// ends a control word written only where the next byte would otherwise continue it.
#pragma once

#include <string>
#include <string_view>

namespace mv::platform {

class RtfOut {
 public:
  // Starts after a control word whose delimiter is still owed when pendingDelimiter is true.
  explicit RtfOut(bool pendingDelimiter = false) : pending_(pendingDelimiter) {}

  // \name or \nameN.
  void word(std::string_view name);
  void word(std::string_view name, int param);
  // Syntax that needs no delimiter before it (it starts with '\', '{', '}', ';' or a line end).
  void raw(std::string_view syntax);
  // UTF-8 text, escaped (see escapeRtfText). With lineEndsAsPar, CR LF, CR and LF become \par.
  void text(std::string_view utf8, bool lineEndsAsPar = false);
  // Writes the owed delimiter, if any.
  void endWord();
  bool pendingDelimiter() const { return pending_; }
  std::string take() { pending_ = false; return std::move(out_); }

 private:
  void plain(char c);
  std::string out_;
  bool pending_ = false;
};

}  // namespace mv::platform

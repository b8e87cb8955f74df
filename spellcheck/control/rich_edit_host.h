// The rich-edit text controls (host kinds 1, 11, and kind 2 for reading) as the spell-checker control
// reaches them: the operations of the rich-edit window messages it sends, as plain calls. A container
// that hosts such a control answers IControlSite::findRichEditHost with it; the word-processing editor
// of this system is a HostText (kind 3) instead.
//
// Positions are 0-based characters as the control counts them (one per paragraph end); a range is
// (start, end) with end exclusive. A host that does not answer a call changes nothing and reads as zero.
// All calls come on the GUI thread; a call that fails may throw, and the control's walks catch it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace mv::spellcheck {

// The rich-edit character format sent on the selection: the structure's size (60 for CHARFORMAT, 84 for
// CHARFORMAT2), which fields count (mask), the effects and the two colours (-1 for automatic).
struct RichEditCharFormat {
  uint32_t size = 0;
  uint32_t mask = 0;
  uint32_t effects = 0;
  int32_t textColor = 0;
  int32_t backColor = 0;
};

inline constexpr uint32_t kCharFormatSize = 60;
inline constexpr uint32_t kCharFormat2Size = 84;
inline constexpr uint32_t CFM_BACKCOLOR = 0x04000000;
inline constexpr uint32_t CFE_AUTOBACKCOLOR = 0x04000000;
inline constexpr uint32_t CFM_COLOR = 0x40000000;
inline constexpr uint32_t CFE_AUTOCOLOR = 0x40000000;
inline constexpr uint32_t CFM_UNDERLINE = 4;
inline constexpr uint32_t CFE_UNDERLINE = 4;

class RichEditHost {
 public:
  virtual ~RichEditHost() = default;
  // EM_EXGETSEL: the selection (start, end).
  virtual std::pair<int32_t, int32_t> getSelection() = 0;
  // EM_EXSETSEL: selects (start, end); (0, -1) selects all.
  virtual void setSelection(int32_t start, int32_t end) = 0;
  // EM_GETSELTEXT: the selected text as UTF-16 (the control takes at most end - start characters).
  virtual std::u16string selectedText() = 0;
  // EM_SETCHARFORMAT with SCF_SELECTION.
  virtual void setCharFormat(const RichEditCharFormat& format) = 0;
  // EM_GETFIRSTVISIBLELINE.
  virtual int32_t firstVisibleLine() = 0;
  // EM_GETSCROLLPOS and EM_SETSCROLLPOS: the scroll position (x, y).
  virtual std::pair<int32_t, int32_t> scrollPos() = 0;
  virtual void setScrollPos(std::pair<int32_t, int32_t> point) = 0;
  // WM_SETREDRAW; on also repaints the window at once (RedrawWindow with invalidate, erase, all children,
  // update now).
  virtual void setRedraw(bool on) = 0;
};

}  // namespace mv::spellcheck

// Host access of the spell-checker control: the only place that talks to the text control a check is
// given (by a 32-bit number and a host kind). It reads the host's text, saves and restores its selection
// (and, for rich-edit hosts, the scroll position), selects and marks or unmarks a checked word, removes
// all marks and switches the host's redrawing off and on.
//
// Host kinds: 3 (`TX_Textcontroll`) is the word-processing editor of this system, a platform::HostText;
// 1 and 11 (`Rtf_Control`, `NetRtf_Control`) are rich-edit controls (RichEditHost); 2 (`Text_Box`) and
// every other kind are only read, through the rich-edit calls. The number is resolved through the
// container's site on every call; a number that resolves to nothing reads as an empty text, a selection
// (0, 0), and is never called.
//
// Rules it keeps:
// - Kind 3 is read as code page 1252, one byte per position, with the two NUL characters the host's
//   buffer ends with; rich-edit hosts are read as UTF-16. No line ends are converted.
// - `SelectionLock` (one per thread) makes a save request do nothing, so a selection saved at the start
//   of a run survives the inner calls until the run ends; restores always run.
// - Whatever a run switches off (redrawing) it switches on again on every way out (callers use
//   RedrawGuard).
// - Nothing of the host's text is kept after a call.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "spellcheck/control/rich_edit_host.h"

namespace mv::platform {
class HostText;
}

namespace mv::spellcheck {

class Ortholux;

// The module-wide selection lock of the thread.
bool SelectionLock();
void SetSelectionLock(bool on);

// `OleTranslateColor` without a palette: an RGB value as it is, a system colour (0x800000nn, nn below
// 31) as the RGB of the standard scheme; -1 for anything else.
int32_t TranslateColor(int32_t colour);

// The TX Text Control values of the attribute switch (1154) and the colour message (1168).
inline constexpr uint32_t kTxDoubleUnderlineOn = 0x40;
inline constexpr uint32_t kTxDoubleUnderlineOff = 0x4000;
inline constexpr uint32_t kTxWavyUnderlineOn = 0x10000;
inline constexpr uint32_t kTxWavyUnderlineOff = 0x20000;

struct SavedSelectionRecord {
  int32_t SelStart = 0;
  int32_t SelEnd = 0;
  int32_t FirstLine = 0;
  std::pair<int32_t, int32_t> ScrollPos{0, 0};
  int16_t HyphenJoin = 0;
};

class HostAccess {
 public:
  explicit HostAccess(Ortholux& control) : control_(control) {}
  HostAccess(const HostAccess&) = delete;
  HostAccess& operator=(const HostAccess&) = delete;

  // The host of the current entry point; every entry point that touches a host sets both first.
  int32_t HostWindow = 0;
  int32_t HostKind = 0;
  // Position of the checked text inside the host text (the selection start while only the selection is
  // checked, else 0).
  int32_t TextOffset = 0;
  // While set, a word found correct is not touched in the host (except while ClearingMarks, rich-edit).
  bool SkipCorrectWords = false;
  // While set, every word counts as correct and is unmarked.
  bool ClearingMarks = false;
  SavedSelectionRecord SavedSelection;

  // `xxsavesel`: save (restore false; with savesel the selection is stored) or restore the selection.
  // The lower end of the current selection after a save, 0 after a restore or an ignored save.
  int32_t xxsavesel(bool restore, bool savesel);
  // `ClearAllSelectionsxb`: all marks of the current method off, the selection put back; false when an
  // error occurred (redrawing is on again either way).
  bool ClearAllSelectionsxb(int32_t xhwnd, int32_t controllltype);

  // Redrawing of the host off or on (on repaints at once).
  void SetHostRedraw(bool on);
  // The whole text, or with selectionOnly the selected text.
  std::u16string ReadHostText(bool selectionOnly);
  // Rich-edit selection primitives.
  std::pair<int32_t, int32_t> GetHostSelection();
  void SelectHostRange(int32_t start, int32_t end);
  // Rich-edit character formats on the selection (-1: automatic / off).
  void SetBackColor(int32_t colour);
  void SetTextColor(int32_t colour);
  void SetUnderline(bool on);
  // Selects a checked word's range (start is its position in the checked text) and marks it, or
  // unmarks it when correct.
  void MarkHostWord(int32_t start, int32_t length, bool correct, int32_t method, int32_t colour, bool unmarkCorrect);
  // Selects the whole text and removes the mark of the current `SelectionMethod`.
  void ClearHostMarks();
  // Places the host's selection at p (a one-character range for rich-edit hosts, the caret for kind 3).
  void PlaceSelectionAt(int32_t p);

 private:
  platform::HostText* tx();
  RichEditHost* richEdit();
  bool isRichEdit() const { return HostKind == 1 || HostKind == 11; }
  void txMark(int32_t method, bool on, int32_t colour);
  void setColour(bool background, int32_t colour);

  Ortholux& control_;
};

// Switches the host's redrawing off for its lifetime and on again however the scope is left.
class RedrawGuard {
 public:
  explicit RedrawGuard(HostAccess& host) : host_(host) { host_.SetHostRedraw(false); }
  ~RedrawGuard() {
    try {
      host_.SetHostRedraw(true);
    } catch (...) {
    }
  }
  RedrawGuard(const RedrawGuard&) = delete;
  RedrawGuard& operator=(const RedrawGuard&) = delete;

 private:
  HostAccess& host_;
};

}  // namespace mv::spellcheck

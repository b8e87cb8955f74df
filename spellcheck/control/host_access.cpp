// Host access of the spell-checker control: reading, selection, marks and redrawing of the host.
#include "spellcheck/control/host_access.h"

#include <algorithm>
#include <optional>

#include <QString>

#include "platform/richtext/host_text.h"
#include "spellcheck/control/ortholux.h"
#include "spellcheck/engine/text.h"

namespace mv::spellcheck {

namespace {

// Within this code only xxsavesel consults the flag, and only for saves.
thread_local bool t_selectionLock = false;

// The standard scheme's system colours 0-30 (scroll bar … menu bar) as 0x00BBGGRR.
constexpr int32_t kSystemColours[31] = {
    0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000, 0x000000, 0x000000,
    0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xFF9933, 0xFFFFFF, 0xF0F0F0, 0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000,
    0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000, 0xE1FFFF, 0x000000, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xFF9933,
    0xF0F0F0};

}  // namespace

bool SelectionLock() { return t_selectionLock; }
void SetSelectionLock(bool on) { t_selectionLock = on; }

// Works on the unsigned value so that the top byte can be compared. 0x80000005 gives table entry
// 5, 0xFFFFFF; 0x8000001F has index 31, one past the table, and gives -1. The input -1 has a top
// byte of FF and so comes back as -1.
int32_t TranslateColor(int32_t colour) {
  const uint32_t c = static_cast<uint32_t>(colour);
  if ((c & 0xFF000000u) == 0) return colour;
  if ((c & 0xFFFFFF00u) == 0x80000000u && (c & 0xFFu) < 31) return kSystemColours[c & 0xFFu];
  return -1;
}

// Looks the host up anew on each call and keeps no pointer, so callers must test for null each
// time: there may be no site, or the number may no longer resolve.
platform::HostText* HostAccess::tx() {
  IControlSite* site = control_.site();
  return site ? site->findHostText(HostWindow) : nullptr;
}

RichEditHost* HostAccess::richEdit() {
  IControlSite* site = control_.site();
  return site ? site->findRichEditHost(HostWindow) : nullptr;
}

void HostAccess::SetHostRedraw(bool on) {
  // Every kind other than TX_Textcontroll goes through the rich-edit lookup, including those for
  // which isRichEdit() is false.
  if (HostKind == TX_Textcontroll) {
    if (platform::HostText* h = tx()) h->setRedraw(on);
  } else if (RichEditHost* h = richEdit()) {
    h->setRedraw(on);
  }
}

std::u16string HostAccess::ReadHostText(bool selectionOnly) {
  if (HostKind == TX_Textcontroll) {
    platform::HostText* h = tx();
    if (!h) return {};
    // The host's buffer: length + 1 bytes of text and terminator plus one more, every byte a position.
    const QString text = h->hostText();
    // The round trip through code page 1252 leaves the text as the host's single-byte buffer would
    // hold it, so string indexes match host positions.
    std::u16string all = fromCp1252(toCp1252(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                                 static_cast<size_t>(text.size()))));
    // A text length of 5 gives n = 6 and a string of 7: five characters and two NULs. The resize
    // also cuts or pads the text when its size differs from the length the host reports.
    const size_t n = static_cast<size_t>(std::max(h->textLength(), 0)) + 1;
    all.resize(n + 1, u'\0');
    if (!selectionOnly) return all;
    auto [x, y] = h->selection();
    // The host may report the ends in either order or beyond the buffer. With a buffer of 7, the
    // selection (9, 4) becomes a = 4, b = 7; since b is clamped from a upwards, the length cannot
    // be negative.
    const int32_t a = std::clamp(std::min(x, y), 0, static_cast<int32_t>(all.size()));
    const int32_t b = std::clamp(std::max(x, y), a, static_cast<int32_t>(all.size()));
    return all.substr(static_cast<size_t>(a), static_cast<size_t>(b - a));
  }
  RichEditHost* h = richEdit();
  if (!h) return {};
  // Reading the whole text moves the host's selection and leaves everything selected. A caller
  // that needs the old selection must save it first and restore it afterwards.
  if (!selectionOnly) h->setSelection(0, -1);
  const auto [start, end] = h->getSelection();
  if (end <= start) return {};
  std::u16string text = h->selectedText();
  // Only shortens: a selected text longer than the range is cut to it, a shorter one is returned
  // as it is.
  const size_t r = std::min(text.size(), static_cast<size_t>(end - start));
  text.resize(r);
  return text;
}

std::pair<int32_t, int32_t> HostAccess::GetHostSelection() {
  RichEditHost* h = richEdit();
  return h ? h->getSelection() : std::pair<int32_t, int32_t>{0, 0};
}

void HostAccess::SelectHostRange(int32_t start, int32_t end) {
  if (RichEditHost* h = richEdit()) h->setSelection(start, end);
}

// A colour on the selection: the background through CHARFORMAT2, the text colour through CHARFORMAT;
// -1 is automatic.
void HostAccess::setColour(bool background, int32_t colour) {
  RichEditHost* h = richEdit();
  if (!h) return;
  RichEditCharFormat f;
  f.size = background ? kCharFormat2Size : kCharFormatSize;
  // The mask names the one attribute to change, so the other formatting of the selection stays as
  // it is.
  f.mask = background ? CFM_BACKCOLOR : CFM_COLOR;
  const int32_t value = colour == -1 ? -1 : TranslateColor(colour);
  if (colour == -1) f.effects = background ? CFE_AUTOBACKCOLOR : CFE_AUTOCOLOR;
  (background ? f.backColor : f.textColor) = value;
  h->setCharFormat(f);
}

void HostAccess::SetBackColor(int32_t colour) { setColour(true, colour); }
void HostAccess::SetTextColor(int32_t colour) { setColour(false, colour); }

void HostAccess::SetUnderline(bool on) {
  RichEditHost* h = richEdit();
  if (!h) return;
  RichEditCharFormat f;
  f.size = kCharFormatSize;
  f.mask = CFM_UNDERLINE;
  f.effects = on ? CFE_UNDERLINE : 0;
  h->setCharFormat(f);
}

// Has three uses: restore the stored selection, store the current one, or with savesel false just
// report its start without changing the record.
int32_t HostAccess::xxsavesel(bool restore, bool savesel) {
  if (!restore && SelectionLock()) return 0;
  if (restore) {
    if (isRichEdit()) {
      if (RichEditHost* h = richEdit()) {
        h->setSelection(SavedSelection.SelStart, SavedSelection.SelEnd);
        // Setting the selection can scroll the host, so the old scroll position is put back only
        // when the first visible line has changed.
        if (h->firstVisibleLine() != SavedSelection.FirstLine) h->setScrollPos(SavedSelection.ScrollPos);
      }
    } else if (HostKind == TX_Textcontroll) {
      if (platform::HostText* h = tx()) h->setSelection(SavedSelection.SelStart, SavedSelection.SelEnd);
    }
    return 0;
  }
  if (isRichEdit()) {
    RichEditHost* h = richEdit();
    if (!h) return 0;
    const auto [start, end] = h->getSelection();
    if (savesel) {
      SavedSelection.ScrollPos = h->scrollPos();
      SavedSelection.FirstLine = h->firstVisibleLine();
      SavedSelection.SelStart = start;
      SavedSelection.SelEnd = end;
    }
    return start;
  }
  if (HostKind == TX_Textcontroll) {
    platform::HostText* h = tx();
    if (!h) return 0;
    const auto [x, y] = h->selection();
    if (savesel) {
      // The ends are stored in ascending order, so a selection made backwards is restored as a
      // forward one.
      SavedSelection.SelStart = std::min(x, y);
      SavedSelection.SelEnd = std::max(x, y);
    }
    return std::min(x, y);
  }
  return 0;
}

void HostAccess::txMark(int32_t method, bool on, int32_t colour) {
  platform::HostText* h = tx();
  if (!h) return;
  switch (method) {
    case Sel_nothing: return;
    case Sel_DoubleUnderline: h->setMark(platform::MarkKind::DoubleUnderline, on); return;
    case Sel_TwigglyUnderline: h->setMark(platform::MarkKind::WavyUnderline, on); return;
    // The host's text colour comes back when the colour mark is taken off.
    case sel_forecolor:
      h->setMarkTextColor(on ? std::optional<uint32_t>(static_cast<uint32_t>(colour)) : std::nullopt);
      return;
    // Takes background colour and every method not listed above, whereas the rich-edit branches
    // fall back to an underline for methods they do not list.
    default:
      h->setMarkBackColor(on ? std::optional<uint32_t>(static_cast<uint32_t>(colour)) : std::nullopt);
      return;
  }
}

void HostAccess::MarkHostWord(int32_t start, int32_t length, bool correct, int32_t method, int32_t colour,
                              bool unmarkCorrect) {
  // Method -1 leaves the host entirely alone; Sel_nothing still moves the selection to the word.
  if (method == -1) return;
  if (isRichEdit()) {
    if (SkipCorrectWords && !ClearingMarks && correct) return;
    int32_t a = start + TextOffset;
    int32_t b;
    if (correct) {
      // A correct word is widened by one position on each side, so a mark touching its edges goes
      // too. Start 10 and length 4 select 10 to 14 for a wrong word and 9 to 15 for a correct one.
      // The end is computed before the start moves back, and a start of 0 stays 0.
      b = a + length + 1;
      if (a > 0) --a;
    } else {
      b = a + length;
    }
    // The format calls below act on the current selection, so the range must be selected first.
    SelectHostRange(a, b);
    switch (method) {
      case Sel_nothing: break;
      case Sel_BackColor: SetBackColor(correct ? -1 : colour); break;
      case sel_forecolor: SetTextColor(correct ? control_.RestoreForeColor() : colour); break;
      default: SetUnderline(!correct); break;
    }
    return;
  }
  if (HostKind != TX_Textcontroll) return;
  if (SkipCorrectWords && correct) return;
  int32_t a = start + TextOffset;
  int32_t b = a + length;
  platform::HostText* h = tx();
  if (!h) return;
  if (correct) {
    if (a > 0) --a;
    ++b;
    h->setSelection(a, b);
    // unmarkCorrect matters only on this path; the rich-edit branch above removes the mark of a
    // correct word without asking it.
    if (unmarkCorrect) txMark(method, false, 0);
  } else {
    h->setSelection(a, b);
    txMark(method, true, colour);
  }
}

// Leaves the whole text selected; ClearAllSelectionsxb wraps the call in a save and a restore for
// that reason.
void HostAccess::ClearHostMarks() {
  const int32_t method = control_.SelectionMethod();
  if (isRichEdit()) {
    SelectHostRange(0, -1);
    switch (method) {
      case Sel_nothing: break;
      case Sel_BackColor: SetBackColor(-1); break;
      case sel_forecolor: SetTextColor(control_.RestoreForeColor()); break;
      default: SetUnderline(false); break;
    }
    return;
  }
  if (HostKind != TX_Textcontroll) return;
  platform::HostText* h = tx();
  if (!h) return;
  h->setSelection(0, -1);
  txMark(method, false, 0);
}

void HostAccess::PlaceSelectionAt(int32_t p) {
  if (isRichEdit()) {
    SelectHostRange(p, p + 1);
  } else if (HostKind == TX_Textcontroll) {
    if (platform::HostText* h = tx()) h->setSelection(p, p);
  }
}

bool HostAccess::ClearAllSelectionsxb(int32_t xhwnd, int32_t controllltype) {
  HostWindow = xhwnd;
  HostKind = controllltype;
  try {
    // The guard sits inside the try block, so redrawing is on again before the handler runs, and
    // on success only after the selection is back.
    RedrawGuard redraw(*this);
    // While the selection lock is set this save is ignored, and the restore below returns to the
    // selection recorded earlier.
    xxsavesel(false, true);
    ClearHostMarks();
    xxsavesel(true, true);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace mv::spellcheck

// The text operations a spell checker needs from the text control it checks, as plain calls, and
// the table that turns the 32-bit number a checker is handed (in place of a window handle) back
// into the control. Positions are 0-based characters of the control's document; a paragraph end
// is one position. Marks are drawn over the text and are never part of what the control saves.
// All calls happen on the GUI thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include <QColor>
#include <QPoint>
#include <QString>

namespace mv::platform {

enum class MarkKind { WavyUnderline, DoubleUnderline };

class HostText {
 public:
  virtual ~HostText() = default;

  // The whole text, one QChar per position: a paragraph end is '\n', a line break '\v'.
  virtual QString hostText() const = 0;
  // The same in code page 1252, one byte per position; characters it lacks become '?'.
  std::string hostTextCp1252() const;
  // Number of positions (the length of hostText()).
  virtual int textLength() const = 0;

  // The selection as (start, end) with start <= end; start == end is the caret.
  virtual std::pair<int, int> selection() const = 0;
  // Selects [start, end) in either order; end < 0 means the end of the text, so (0, -1) selects
  // all. Values are clamped to the text.
  virtual void setSelection(int start, int end) = 0;

  // Puts the mark on the selection (on) or takes it off the selection (off).
  virtual void setMark(MarkKind kind, bool on) = 0;
  // Text or background colour as a mark on the selection; nullopt takes it off the selection.
  // Colours are OLE colours (0x00BBGGRR, or a system colour 0x800000nn).
  virtual void setMarkTextColor(std::optional<uint32_t> oleColor) = 0;
  virtual void setMarkBackColor(std::optional<uint32_t> oleColor) = 0;
  // Removes every mark of every kind.
  virtual void clearMarks() = 0;

  // Off: the control stops painting; on: it paints again at once.
  virtual void setRedraw(bool on) = 0;
  // The position of the character at a point of the control (its viewport's pixel coordinates).
  virtual int charFromPos(QPoint pixel) const = 0;
};

// An OLE colour as a QColor; system colours map to the application palette.
QColor colorFromOle(uint32_t oleColor);

// Handles for hosts: numbers from 1 upwards, never reused while the program runs, so a stale
// handle finds nothing instead of another control.
class HostTextRegistry {
 public:
  static int32_t add(HostText* host);
  static void remove(int32_t handle);
  // nullptr when the handle is unknown or its control is gone.
  static HostText* find(int32_t handle);
};

}  // namespace mv::platform

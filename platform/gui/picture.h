// Pictures: the templates that format what an edit shows and how typing fills it, and the runtime's
// number and date settings they follow.
//
// A picture is an optional function part ("@" and letters, ended by a blank) and a template:
//   functions  R  template characters that are no placeholders are inserted into the text
//              !  every character upper case          D  a date (template from the date format)
//   template   9  digit (numbers: also the sign)      #  digit, blank or sign
//              $  digit; a leading blank shows "$"     *  digit; a leading blank shows "*"
//              .  the decimal separator (numbers)      ,  the thousands separator (numbers) when a
//              A  letter    N  letter or digit            digit stands left of it, else a blank
//              X  any character    !  any character, upper case
//              Y  Y or N    L  T or F (also Y/J/N typed)   anything else: a literal ("99:99", "-")
// A number that does not fit its template comes out as asterisks, one per template character.
//
// Runtime settings are process-wide: the decimal and thousands separator (the program's "," and "."),
// the default count of decimals, fixed and scientific output, and the date format ("DD.MM.YYYY").
// Whoever changes one for a while restores it (DateFormatGuard, NumberSettingsGuard). The user's locale
// (currency symbol and position, first day of the week) comes from the system's QLocale; tests set
// their own with setUserLocaleForTesting.
//
// __FORMATTEDSTRING is the edit side of a picture: it knows the edit positions of an edit's text and
// carries out typing, deleting, cutting and pasting so that the text always fits the template. An
// edit with a picture makes one through CREATEFORMATTEDSTRING; subclasses replace DELETESELECTION and
// EMPTYVALUE. All calls belong to the GUI thread.
#pragma once

#include <QString>
#include <optional>

#include "platform/gui/events.h"
#include "platform/runtime/date.h"
#include "platform/runtime/usual.h"

namespace mv::platform::gui {

class SINGLELINEEDIT;

// ---- runtime settings ----

struct NumberSettings {
  QChar decimalSeparator{u','};
  QChar thousandsSeparator{u'.'};
  int decimals = 2;         // default count of decimals of number-to-text
  bool fixed = false;       // always show that count
  bool scientific = false;  // scientific notation
  friend bool operator==(const NumberSettings&, const NumberSettings&) = default;
};
const NumberSettings& numberSettings();
void setNumberSettings(const NumberSettings& settings);

// Restores the number settings it found when it goes.
class NumberSettingsGuard {
 public:
  NumberSettingsGuard() : saved_(numberSettings()) {}
  ~NumberSettingsGuard() { setNumberSettings(saved_); }
  NumberSettingsGuard(const NumberSettingsGuard&) = delete;
  NumberSettingsGuard& operator=(const NumberSettingsGuard&) = delete;

 private:
  NumberSettings saved_;
};

// The date format: "DD", "MM" and "YYYY" (or "YY") with separators between them.
const QString& dateFormat();
void setDateFormat(const QString& format);
// Date to text in the date format (blanks at the digit places for the empty date), and back; a text
// that is no valid date gives the empty date.
QString dateText(Date date);
Date dateOfText(const QString& text);

// Restores the date format it found when it goes, whatever happened in between.
class DateFormatGuard {
 public:
  DateFormatGuard() : saved_(dateFormat()) {}
  ~DateFormatGuard() { setDateFormat(saved_); }
  DateFormatGuard(const DateFormatGuard&) = delete;
  DateFormatGuard& operator=(const DateFormatGuard&) = delete;

 private:
  QString saved_;
};

// ---- the user's locale ----

struct UserLocale {
  QString currencySymbol;    // "€"; empty when unknown
  int currencyPosition = 0;  // 0 before the number, 1 after, 2 before with a blank, 3 after with a blank
  int firstDayOfWeek = 0;    // 0 Monday ... 6 Sunday
  friend bool operator==(const UserLocale&, const UserLocale&) = default;
};
UserLocale userLocale();
// nullopt: the system's locale again.
void setUserLocaleForTesting(std::optional<UserLocale> locale);

// German month names (1 = "Januar") and weekday names (1 = "Sonntag" ... 7 = "Samstag"), as the
// program's runtime names them; "" out of range.
QString monthName(int month);
QString weekdayName(int weekday);

// ---- pictures ----

// True for the template placeholders "ANX9!YL#".
bool ISEDITTEMPLCHAR(QChar c);

struct PictureParts {
  QString functions;     // the letters after "@" (upper case), "" when none
  QString templ;         // the template, "" when none
  bool insertsLiterals = false;  // "@R"
  bool upper = false;            // "@!"
  bool date = false;             // "@D"
};
PictureParts splitPicture(const QString& picture);
// The template of a date in the date format: "99.99.9999" for "DD.MM.YYYY".
QString dateTemplate();

// The text of a value under a picture, with the current runtime settings. An empty picture gives the
// value's plain text (numbers with the decimal separator, dates in the date format, logic "T"/"F").
QString TRANSFORM(const Usual& value, const QString& picture);
// The value a text shows under a picture, for the type letter C, N, D or L (lower case accepted). For
// numbers: the digits at the template's places, aligned on the decimal separator, negative when a "-"
// stands in the text; separators, currency signs, blanks and literals are skipped; "" gives 0.
Usual UNFORMAT(const QString& text, const QString& picture, char type);
// The number at the start of a text: blanks, then a sign, digits, the decimal separator (the
// runtime's, ".", or otherPoint when given) and digits. 0 when there is no number.
double VALNUMBER(const QString& text, QChar otherPoint = QChar());

// Whether typed characters overwrite in edits that allow it: the Insert key toggles this for the
// whole program (off at start, so overwriting is enabled).
bool ISOVERWRITEMODEENABLED();
void toggleInsertMode();
void setInsertModeForTesting(bool insert);

class __FORMATTEDSTRING {
 public:
  // overwrite: 0 insert, 1 always overwrite, 2 overwrite unless the Insert toggle is on. A default
  // template is used when the picture has none. The separators are taken from the runtime now.
  __FORMATTEDSTRING(SINGLELINEEDIT& owner, const QString& picture, char type, int overwrite,
                    const QString& defaultTemplate, int scrollMode);
  virtual ~__FORMATTEDSTRING() = default;
  __FORMATTEDSTRING(const __FORMATTEDSTRING&) = delete;
  __FORMATTEDSTRING& operator=(const __FORMATTEDSTRING&) = delete;

  SINGLELINEEDIT& OWNER() const { return owner_; }
  const QString& PICTURE() const { return picture_; }
  void PICTURE(const QString& picture);
  char TYPE() const { return type_; }
  void TYPE(char type);
  // One character per text position.
  const QString& TEMPLATE() const { return template_; }
  bool insertsLiterals() const { return parts_.insertsLiterals; }
  QChar decimalSeparator() const { return decimal_; }
  QChar thousandsSeparator() const { return thousands_; }
  int SCROLLMODE() const { return scrollMode_; }
  int overwriteSetting() const { return overwrite_; }

  bool ISEDITPOS(int pos) const;
  // The first edit position after pos; the template length when there is none.
  int NEXTEDITPOS(int pos) const;
  // The last edit position before pos; the first edit position when there is none before.
  int PREVEDITPOS(int pos) const;
  int FIRSTEDITPOS() const;

  // The edit's text, fitted to the template length.
  QString ASSTRING() const;
  // Writes c at pos when the template allows it there (converted: upper case, logic letters); false
  // and no change otherwise. Works on the buffer; UPDATEEDITOWNER shows it.
  bool PUTCHAR(int pos, QChar c);
  // Removes the character at pos. shift false: the characters of the edit positions right of pos move
  // one edit position left and the last becomes blank; shift true: those left of pos move right and
  // the first becomes blank. Dates and logic values only blank the position.
  void DELETECHAR(int pos, bool shift, int mode = 0);
  // Removes the characters of the positions first .. end - 1 (first alone when end <= first).
  virtual int DELETESELECTION(int first, int end);
  // The text of the template without a value: blanks at the placeholders, the separators at "." and
  // "," of number templates, literals as they stand.
  virtual QString EMPTYVALUE();
  // Copies the owner's selection to the clipboard and deletes it.
  void CUT();
  // Types text in at the caret, one character at a time, at most one character per template position.
  void pasteText(const QString& text);
  // Shows the buffer in the owner edit as the user's change.
  void UPDATEEDITOWNER();
  // The owner's caret, and where UPDATEEDITOWNER puts it.
  int __CURPOS() const { return caret_; }
  void __CURPOS(int pos) { caret_ = pos; }

  // The platform's picture processing of one key: characters, Backspace, Delete, Ctrl+X, Ctrl+V and
  // Insert. True when the key was taken.
  bool processKey(const KeyEvent& key);

 protected:
  QString& buffer() { return buffer_; }
  // The range of the deletion in progress (first and last position).
  int deleteFirst() const { return delFirst_; }
  int deleteLast() const { return delLast_; }
  void setDeleteRange(int first, int last) {
    delFirst_ = first;
    delLast_ = last;
  }
  // Reads the owner's text into the buffer.
  void load();
  bool overwriting() const;

 private:
  void rebuild();
  bool isPlaceholder(QChar c) const;

  SINGLELINEEDIT& owner_;
  QString picture_;
  QString defaultTemplate_;
  PictureParts parts_;
  QString template_;
  char type_;
  int overwrite_;
  int scrollMode_;
  QChar decimal_;
  QChar thousands_;
  QString buffer_;
  int caret_ = 0;
  int delFirst_ = -1;
  int delLast_ = -1;
};

}  // namespace mv::platform::gui

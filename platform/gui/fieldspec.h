// FIELDSPEC: what an edit's value is: type letter (C character, N number, D date, L logic, M memo),
// length, decimals and picture. It turns the text of an edit into a value and a value into the text
// shown. Without a picture numbers are shown with the runtime's decimal separator (","); typed numbers
// accept "," or "." as the point, and with both present "." groups thousands. With a picture numbers
// are shown through it (picture.h) and read back from the template's digit places. Dates follow the
// runtime's date format. Logic values show as "J" or "N".
#pragma once

#include <QString>
#include <string>

#include "platform/runtime/status.h"
#include "platform/runtime/usual.h"

namespace mv::platform::gui {

class FIELDSPEC {
 public:
  FIELDSPEC() = default;  // character, no length limit
  // type: 'C', 'N', 'D', 'L' or 'M' (lower case accepted; anything else counts as 'C').
  FIELDSPEC(std::string name, char type, int length, int decimals = 0, std::string picture = {});

  const std::string& NAME() const { return name_; }
  char VALTYPE() const { return type_; }
  int LENGTH() const { return length_; }
  int DECIMALS() const { return decimals_; }
  const std::string& PICTURE() const { return picture_; }
  void PICTURE(std::string picture) { picture_ = std::move(picture); }

  // The value of a text. Empty text gives the empty value of the type. A text that is no value of the
  // type, or a number too wide for the length, gives a failure with a German message for the user.
  Result<Usual> VAL(const QString& text) const;
  // The text of a value; a value of another kind gives the empty text of the type.
  QString TRANSFORM(const Usual& value) const;
  // The empty value of the type ("" / 0 / empty date / .F.).
  Usual EMPTYVALUE() const;

 private:
  std::string name_;
  char type_ = 'C';
  int length_ = 0;
  int decimals_ = 0;
  std::string picture_;
};

}  // namespace mv::platform::gui

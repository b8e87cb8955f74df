// The progress window of the structure check, over the generated PROGRESWIN.
#include "helpers/progreswin.h"

#include <QDialog>
#include <algorithm>
#include <cmath>

#include "platform/gui/boxes.h"

namespace mv {

using platform::Usual;
namespace gui = platform::gui;

// The flags and the modality are set here because the window is still hidden; Qt ignores a new
// modality on a visible window until it is shown again.
CALLPROGRESWIN::CALLPROGRESWIN(gui::WINDOW* owner, const QString& caption, const QString& message)
    : PROGRESWIN(owner, false) {
  PROGRESSBAR1().RANGE(0, 100);
  if (QDialog* d = dialog()) {
    d->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    d->setWindowModality(Qt::ApplicationModal);
  }
  CAPTION(caption);
  THEFIXEDTEXT1().CAPTION(message);
}

int CALLPROGRESWIN::PERCENT(const Usual& value) {
  int shown = 0;
  if (!value.isNumber()) {
    SHOWWARNING(this, QStringLiteral("Percent := STRING , or what."));
  } else {
    const double v = value.asFloat();
    // NaN is caught first because clamp would pass it on and lround has no defined result for it.
    // 150 becomes 100, -3 becomes 0 and 49.5 becomes 50.
    shown = std::isnan(v) ? 0 : static_cast<int>(std::lround(std::clamp(v, 0.0, 100.0)));
  }
  PROGRESSBAR1().POSITION(shown);
  return shown;
}

// The fallback is set in advance, so a value that is no string still replaces the old message.
QString CALLPROGRESWIN::MESSAGE(const Usual& value) {
  QString text = QStringLiteral("No good");
  if (value.isString()) {
    text = QString::fromStdString(value.asString());
  } else {
    SHOWWARNING(this, QStringLiteral("Message := INT , or what."));
  }
  THEFIXEDTEXT1().CAPTION(text);
  return text;
}

void SHOWWARNING(gui::WINDOW* owner, const QString& text) {
  gui::WARNINGBOX(owner, QStringLiteral("Fehler"), text).SHOW();
}

}  // namespace mv

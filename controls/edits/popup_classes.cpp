// The registry of the edits' pop-up classes, with the calendar dialog and the popup calculator.
#include <unordered_map>

#include "controls/edits/datesle.h"
#include "controls/edits/popupcalc.h"
#include "controls/edits/rightsle.h"

namespace mv {

using platform::Symbol;
namespace gui = platform::gui;

namespace {

// Built on first use, not at program start, so a registration made from another file's static
// initialiser finds the map ready, and the built-in entry cannot overwrite it later.
std::unordered_map<Symbol, CalendarClass>& calendarClasses() {
  static std::unordered_map<Symbol, CalendarClass> classes = {
      {Symbol("DLGPECALENDAR"), [](gui::WINDOW* owner, RIGHTSLE& edit) -> std::unique_ptr<CalendarPopup> {
         return gui::createWindow<DLGPECALENDAR>(owner, edit);
       }}};
  return classes;
}

std::unordered_map<Symbol, CalculatorClass>& calculatorClasses() {
  static std::unordered_map<Symbol, CalculatorClass> classes = {
      {Symbol("POPUPCALC"), [](gui::WINDOW* owner, const QString& value) -> std::unique_ptr<CalculatorPopup> {
         // The number has to arrive as text: POPUPCALC parses a string and shows "Error" for a
         // non-empty value of another type.
         return gui::createWindow<POPUPCALC>(owner, platform::Usual(value.toStdString()));
       }}};
  return classes;
}

}  // namespace

// A name already present is replaced, the built-in one included; an empty function makes the name
// yield no pop-up.
void registerCalendarClass(Symbol name, CalendarClass make) { calendarClasses()[name] = std::move(make); }
void registerCalculatorClass(Symbol name, CalculatorClass make) { calculatorClasses()[name] = std::move(make); }

// An unknown name gives null and adds no entry, which operator[] would do; SHOWCALENDAR then opens
// nothing.
std::unique_ptr<CalendarPopup> makeCalendarPopup(Symbol name, gui::WINDOW* owner, RIGHTSLE& edit) {
  const auto it = calendarClasses().find(name);
  return it == calendarClasses().end() || !it->second ? nullptr : it->second(owner, edit);
}

std::unique_ptr<CalculatorPopup> makeCalculatorPopup(Symbol name, gui::WINDOW* owner, const QString& value) {
  const auto it = calculatorClasses().find(name);
  return it == calculatorClasses().end() || !it->second ? nullptr : it->second(owner, value);
}

}  // namespace mv

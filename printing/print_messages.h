// The messages of the print runs for the report engine's answers: LLFEHLERMELDUNG shows, in a warning
// box with the caption "Hinweis", what an engine code means for the school office (no printer, form
// not found, form not fitting the class, ...). Every print, preview and list run of the program that
// gets a code other than 0 from its start or its record loop says it through here; a cancel (-99) in
// the record loop is the user's own doing and is not told again by the runs.
#pragma once

#include <string>
#include <string_view>

namespace mv {

// What a missing form description reads as.
inline constexpr std::string_view kUnknownFormDescription = "unbekannt";

// The text for code; className and the trimmed description are named by -23.
std::string llFehlerText(int code, std::string_view className, std::string_view description = kUnknownFormDescription);

// Shows llFehlerText in a warning box, caption "Hinweis".
void LLFEHLERMELDUNG(int code, std::string_view className, std::string_view description = kUnknownFormDescription);

}  // namespace mv

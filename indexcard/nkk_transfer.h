// The command "Noten in Karteikarte übertragen" (NKK_TRANSFER) of the administrator menu: the checks,
// the question, the transfer dialog, the wait window over the transfer (grade_transfer.h), the
// reorganisation that rebuilds the card's index files, and the closing box. Every stop before the
// transfer changes nothing.
#pragma once

#include <string_view>

#include "platform/runtime/usual.h"

namespace mv {

class WINSHELL;

inline constexpr std::string_view kTransferQuestion =
    "Über diesen Menüpunkt können Sie die erfassten Noten in\r\ndie Notenkarteikarte übertragen lassen.\r\n\r\n"
    "Dieser Vorgang kann mehrfach durchgeführt werden:\r\nFür den aktiven Zeugnisabschnitt werden jeweils nur\r\n"
    "die letzten übertragenen Noten gepeichert.\r\n\r\nWollen Sie Noten in die Notenkarteikarte übertragen?";
inline constexpr std::string_view kTransferNoPeriodText =
    "Da noch kein Zeitabschnitt vorhanden ist, können auch\r\nkeine Noten übertragen werden!";
inline constexpr std::string_view kTransferWaitText = "Die Noten werden in die Notenkarteikarte übertragen!";
inline constexpr std::string_view kTransferDoneText = "Die Noten wurden in die Notenkarteikarte übertragen!";
// Another run (here or on another workstation) holds the grade table.
inline constexpr std::string_view kTransferLockedText =
    "Die Notenkarteikarte wird gerade von einem anderen Arbeitsplatz beschrieben.\r\n"
    "Es wurden keine Noten übertragen. Bitte versuchen Sie es später noch einmal.";
// Followed by the reason; the pupils not reached keep their earlier entries.
inline constexpr std::string_view kTransferFailedText =
    "Beim Übertragen der Noten ist ein Fehler aufgetreten; der Vorgang wurde abgebrochen.\r\n"
    "Die Schüler, deren Noten nicht übertragen wurden, behalten ihren bisherigen Eintrag.\r\n\r\n";

platform::Usual NKK_TRANSFER(WINSHELL& shell);

}  // namespace mv

// The maker's news: the start-up check CHECKXQNACHRICHTEN of both editions and the menu command
// GETXQFEEDS ("XQ-Nachrichten"), which opens the news page.
//
// The check fetches "XQNachrichten.inf" ([XQNachrichten] "ID", "Datum", "Thema") from the news folder
// of the update server ("UpdateServer" + "/updates/xqnachrichten/") into the update folder, after
// erasing the copy there; it offers the message when its ID differs from the last one opened, kept as
// [XQNachrichten] "ID" of the edition's own settings file ("Merovista.ini", in the teacher edition
// "Tessaron.ini"). Yes stores the ID and opens the news page; No stores nothing, so the message is
// offered again at the next start. No connection or no file ends the check without a word. A file is
// only there when it came complete with a success status (the HTTP layer's rule), so an error page is
// never taken for a message.
// The server's texts are outside data: control characters are dropped and each is cut to 200
// characters before they stand in the question, which is plain text like every box.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/startup/sequencer.h"
#include "platform/runtime/usual.h"

namespace mv {

class WINSHELL;

// A server text as the question shows it: control characters removed, at most 200 characters.
std::string newsText(std::string_view serverText);

// The question for a message with those (already cleaned) texts.
std::string newsQuestion(std::string_view subject, std::string_view date);

// The check itself; false when the server cannot be reached.
bool checkNews();
// WINSHELL:CHECKXQNACHRICHTEN: false when the server cannot be reached, else NIL (the shell goes on).
platform::Usual CHECKXQNACHRICHTEN(WINSHELL& shell);
// The start-up step of both editions (the plan decides when it runs).
StepOutcome newsStep(StepContext& context);

// WINSHELL:GETXQFEEDS: opens the news page at once. Returns NIL.
platform::Usual GETXQFEEDS(WINSHELL& shell);

}  // namespace mv

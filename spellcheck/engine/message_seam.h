// The one road by which the engine shows a message to the user (an OK box). The control connects it to
// its message box; tests replace it to read the text. Until something is connected, messages go nowhere.
// Set it once on the thread that uses the engine, before the engine runs.
#pragma once

#include <functional>
#include <string>

namespace mv::spellcheck {

// text: the box's text; title: empty for the box's default title.
using MessageSeam = std::function<void(const std::u16string& text, const std::u16string& title)>;

// Connects the seam and returns the one it replaces.
MessageSeam SetMessageSeam(MessageSeam seam);
void ShowEngineMessage(const std::u16string& text, const std::u16string& title = {});

}  // namespace mv::spellcheck

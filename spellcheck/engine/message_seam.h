// The one road by which the engine shows a message to the user (an OK box), and the one by which a long
// operation (the filling phase of a dictionary) lets the event loop run. The control connects both to
// its message box and its event loop; tests replace them to read the texts and count the yields. Until
// something is connected, messages go nowhere and a yield does nothing. Set them once on the thread
// that uses the engine, before the engine runs.
#pragma once

#include <functional>
#include <string>

namespace mv::spellcheck {

// text: the box's text; title: empty for the box's default title.
using MessageSeam = std::function<void(const std::u16string& text, const std::u16string& title)>;

// Connects the seam and returns the one it replaces.
MessageSeam SetMessageSeam(MessageSeam seam);
void ShowEngineMessage(const std::u16string& text, const std::u16string& title = {});

// Lets the event loop run once.
using YieldSeam = std::function<void()>;

// Connects the seam and returns the one it replaces.
YieldSeam SetYieldSeam(YieldSeam seam);
void YieldToEventLoop();

}  // namespace mv::spellcheck

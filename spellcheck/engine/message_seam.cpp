// The engine's message seam; see message_seam.h.
#include "spellcheck/engine/message_seam.h"

namespace mv::spellcheck {
namespace {
// A function-local static is built on its first use, so connecting a seam during another file's
// static initialisation still finds a finished object.
MessageSeam& seam() {
  static MessageSeam current;
  return current;
}
YieldSeam& yieldSeam() {
  static YieldSeam current;
  return current;
}
}  // namespace

MessageSeam SetMessageSeam(MessageSeam next) {
  MessageSeam previous = std::move(seam());
  seam() = std::move(next);
  return previous;
}

void ShowEngineMessage(const std::u16string& text, const std::u16string& title) {
  // Calling an empty std::function throws std::bad_function_call, so this test is what lets an
  // unconnected message pass quietly.
  if (seam()) seam()(text, title);
}

YieldSeam SetYieldSeam(YieldSeam next) {
  YieldSeam previous = std::move(yieldSeam());
  yieldSeam() = std::move(next);
  return previous;
}

void YieldToEventLoop() {
  if (yieldSeam()) yieldSeam()();
}

}  // namespace mv::spellcheck

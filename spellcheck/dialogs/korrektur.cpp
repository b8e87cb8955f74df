// The correction dialog `Korrektur` and the thread's dialog state.
#include "spellcheck/dialogs/korrektur.h"

namespace mv::spellcheck {

KorrekturState& DialogState() {
  thread_local KorrekturState state;
  return state;
}

}  // namespace mv::spellcheck

// The spell-checker seam (see spell_checker.h).
#include "entry/texts/spell_checker.h"

namespace mv {

SpellCheckerFactory& spellCheckerFactory() {
  static SpellCheckerFactory factory;
  return factory;
}

}  // namespace mv

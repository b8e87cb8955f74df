// The earlier commands for teacher entries (see earlier_imports.h).
#include "exchange/earlier_imports.h"

#include "core/messages/messages.h"
#include "data/lookups_classes.h"
#include "exchange/staged_import.h"
#include "exchange/teacher_entries.h"
#include "platform/runtime/strings.h"

namespace mv {

using platform::ALLTRIM;
using platform::Usual;

namespace {

// Runs the earlier import commands on top of the staged import. Four of them ask their question,
// fetch the return set through startWith and write it with a scope from wholeTransfer, either
// through textStep or directly with write and tellOutcome. IMPORT_TESSARON instead hands
// NOTEN_PLUS_TEXTE_EINLESEN to runClassLoop, which passes it a set and a class. In the four, the
// command owns the set, so it is released on every return.
constexpr const char* kQuestionXq7 =
    "Über diesen Menüpunkt können Sie Zeugnisdaten einer Klasse,welche in TESSARON 6 (oder höher) erfasst wurden, "
    "einlesen, damit...\r\n\r\n1. der Zeugnisdruck in MEROVISTA erfolgen kann und\r\n2. die Noten auf der zentralen "
    "Notenkarteikarte in MEROVISTA eingetragen werden können.\r\n\r\nBITTE BEACHTEN:\r\nBereits vorhandene Eingaben "
    "der einzulesenden Klasse in MEROVISTA werden durch die Daten aus TESSARON überschrieben!\r\n\r\nWollen Sie Daten "
    "einlesen?";

// A one-method command's set after its question; nullptr when it ended.
std::unique_ptr<StagedImport> startWith(WINSHELL& shell, const std::string& question) {
  // The set is fetched only after consent. Callers must test for nullptr, which stands for a
  // refusal here as well as for a fetch that gave no set.
  if (!ASKCHOICE(question, "Abfrage", 2)) return nullptr;
  return fetchReturnSet(shell);
}

// The scope of the whole transfer, named after the class of its first pupil.
WriteScope wholeTransfer(int64_t classId, bool grades, bool texts) {
  WriteScope scope;
  scope.classId = classId;
  scope.allClasses = true;
  scope.grades = grades;
  scope.texts = texts;
  // Both flags give "der Daten der übertragenen Schüler (Klasse 7a) aus Tessaron", texts alone
  // "der Texte". Anything else reads "Noten", so a caller must set at least one flag.
  scope.what = std::string("der ") + (grades && texts ? "Daten" : texts ? "Texte" : "Noten") +
               " der übertragenen Schüler (Klasse " + ALLTRIM(GETKLASSEFROMID(classId)) + ") aus Tessaron";
  return scope;
}

}  // namespace

Usual IMPORT_TESSARONTEXTE_MRV_7(WINSHELL& shell) {
  std::unique_ptr<StagedImport> set = startWith(shell, tessaronQuestion('T', "6"));
  if (set) textStep(*set, wholeTransfer(set->firstClassId(), false, true), false);
  return Usual();
}

Usual IMPORT_TESSARONNOTEN_XQ7(WINSHELL& shell) {
  std::unique_ptr<StagedImport> set = startWith(shell, tessaronQuestion('N', "6"));
  if (!set) return Usual();
  const int64_t classId = set->firstClassId();
  const std::string name = ALLTRIM(GETKLASSEFROMID(classId));
  // This second question can come only now, because the class name is taken from the fetched set.
  // A refusal returns before write is called.
  if (!ASKCHOICE("Sollen die Noten der Klasse " + name + " eingelesen werden?", "Abfrage", 2)) return Usual();
  tellOutcome(set->write(wholeTransfer(classId, true, false)), classId, name, "Noten",
              "Die Noten der Klasse " + name + " wurden eingelesen.");
  return Usual();
}

Usual IMPORT_TESSARON_XQ7(WINSHELL& shell) {
  std::unique_ptr<StagedImport> set = startWith(shell, kQuestionXq7);
  if (!set) return Usual();
  const int64_t classId = set->firstClassId();
  const std::string name = ALLTRIM(GETKLASSEFROMID(classId));
  if (!ASKCHOICE("Sollen die Daten der Klasse " + name + " eingelesen werden?", "Abfrage", 2)) return Usual();
  // One write call covers grades and texts, so a single outcome is reported. The write has
  // finished before tellOutcome starts.
  tellOutcome(set->write(wholeTransfer(classId, true, true)), classId, name, "Daten",
              "Die Daten der Klasse " + name + " wurden eingelesen.");
  return Usual();
}

Usual IMPORT_TESSARONGMSTEXTE(WINSHELL& shell) {
  std::unique_ptr<StagedImport> set = startWith(shell, tessaronQuestion('T', "6"));
  if (!set) return Usual();
  WriteScope scope = wholeTransfer(set->firstClassId(), false, true);
  // wholeTransfer leaves otherKinds at its default, so the removal must be set here, before
  // textStep receives the scope.
  scope.otherKinds = WriteScope::OtherKinds::Remove;
  textStep(*set, scope, true);
  return Usual();
}

void NOTEN_PLUS_TEXTE_EINLESEN(WINSHELL&, StagedImport& set, int64_t classId) {
  const std::string name = ALLTRIM(GETKLASSEFROMID(classId));
  if (!ASKCHOICE("Sollen die Daten der Klasse " + name + " eingelesen werden?", "Abfrage", 2)) return;
  // Unlike wholeTransfer, this scope leaves allClasses at its default and carries the class id it
  // was called with. The set belongs to the caller and is only borrowed here.
  WriteScope scope;
  scope.classId = classId;
  scope.grades = true;
  scope.texts = true;
  tellOutcome(set.write(scope), classId, name, "Daten", "Die Daten der Klasse " + name + " wurden eingelesen.");
}

Usual IMPORT_TESSARON(WINSHELL& shell) {
  runClassLoop(shell, "NT", NOTEN_PLUS_TEXTE_EINLESEN, "Wollen Sie eine weitere Klasse einlesen?");
  return Usual();
}

}  // namespace mv

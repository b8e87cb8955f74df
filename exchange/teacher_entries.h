// Reading teacher entries at the school: the grades or texts that a teacher entered in the teacher
// edition come back as the return set ("Schueler_Trans.ex1", "Verbal_Trans.ex1", "Verbal_Trans.ex3")
// on a removable drive, in "A:\" or in "<Laufwerk>:\XQ-Export\TessaronTransfer\". The administrator
// menu ("Importieren" > "Tessaron..." > "Noten" / "Texte") and the teacher's import choice
// (EINLESENSTART, with [Setup] "Einlesen" = 1 of "Merovista.ini") reach the two commands.
//
// The work is the staged import (staged_import.h): the set is copied into a private folder of the data
// folder, opened there with the package's password (DLGTRANSFERPASSWORT, three tries) and checked
// whole before anything is written; then one class at a time is written in place under record locks,
// so colleagues go on working and nothing entered at the school is lost. Leftovers of a killed import
// are finished before the start step asks anything.
// All calls belong to the GUI thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/startup/sequencer.h"
#include "exchange/staged_import.h"
#include "platform/runtime/usual.h"

namespace mv {

class WINSHELL;

// WINSHELL:IMPORT_TESSARONSTART: the explanation question of the kind ("T", "N" by prefix, "NT"
// exactly, in this order), the drive, the copy, the password and the checks. The staged and checked
// set, or nullptr when the step ended (after its message, or silently after a No or no drive).
std::unique_ptr<StagedImport> IMPORT_TESSARONSTART(WINSHELL& shell, std::string_view kind);
// Steps 2 to 7 of the start step, after the question: leftovers finished, the drive, the copy, the
// password and the checks. The staged and checked set, or nullptr when the step ended.
std::unique_ptr<StagedImport> fetchReturnSet(WINSHELL& shell);
// The explanation question of kind 'T', 'N' or the combined one (any other), with version in place of
// the "9" of "TESSARON 9" ("6" for the earlier commands).
std::string tessaronQuestion(char kind, std::string_view version);
// One class's step of a command.
using ClassStep = void (*)(WINSHELL&, StagedImport&, int64_t);
// The live commands' run: the start step of kind, the class ids, stepOf for one class or the class
// loop (the class dialog, stepOf, the question another).
void runClassLoop(WINSHELL& shell, std::string_view kind, ClassStep stepOf, const char* another);
// The text step for scope: the kinds (of the class, or of the whole transfer with allClasses), the
// message for none, the question, the write and the closing box ("Die Texte der Klasse … wurden
// eingelesen." without the kinds when shortDone).
void textStep(StagedImport& set, const WriteScope& scope, bool shortDone);
// The closing box of a step: the refusal, the unknown class, or done with what was not taken over.
void tellOutcome(const ClassImportOutcome& outcome, int64_t classId, const std::string& name, const char* what,
                 const std::string& done);
// GETTRANSKLASSENID: the distinct ID_KLASSE of the staged pupils, ascending.
std::vector<int64_t> GETTRANSKLASSENID(const StagedImport& set);
// WINSHELL:NOTEN_EINLESEN and WINSHELL:TEXTE_EINLESEN: the question for the class, the write, the
// closing box (with what was not taken over).
void NOTEN_EINLESEN(WINSHELL& shell, StagedImport& set, int64_t classId);
void TEXTE_EINLESEN(WINSHELL& shell, StagedImport& set, int64_t classId);
// The commands; each returns NIL.
platform::Usual IMPORT_TESSARONNOTEN(WINSHELL& shell);
platform::Usual IMPORT_TESSARONTEXTE(WINSHELL& shell);
// WINSHELL:EINLESENSTART: the teacher's import choice (DLGEINLESENSTART), then the start window of the mode.
platform::Usual EINLESENSTART(WINSHELL& shell);
// The start-up step after the log-in: finishes the imports a kill interrupted and tells each.
StepOutcome finishTeacherEntriesStep(StepContext& context);

}  // namespace mv

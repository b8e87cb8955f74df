// The automation objects of the library and their class factories: the control `Ortholux` (dual
// interface `_Ortholux`, events `__Ortholux`, property bag, site, the thread's error information) and
// the collections `CHive`, `Affix` and `CErrorCollection`, each answering Invoke from its member table.
// `Affix` has no factory (not creatable from outside); objects of it come from the engine.
//
// The member tables hold the members built so far; the check walks, the correction dialog, the popup
// menu and the dictionary dialogs add theirs to OrtholuxMembers() with their dispatch identifiers.
#pragma once

#include <memory>
#include <vector>

#include "spellcheck/control/automation.h"
#include "spellcheck/control/dispatch_table.h"

namespace mv::spellcheck {

class Ortholux;
class CErrorCollection;
class OrderedCollection;

// The class factory of a class identifier (one count held by the caller): kClassNotAvailable for an
// unknown or not creatable class. What DllGetClassObject answers.
HResult GetClassObject(const Guid& clsid, const Guid& iid, void** out);
// kOk when no object of the library is alive and no factory lock is held, else kFalseResult.
HResult CanUnloadNow();

// The member tables (dispatch identifiers and names of the type library).
std::vector<MemberEntry>& OrtholuxMembers();
const std::vector<MemberEntry>& CHiveMembers();
const std::vector<MemberEntry>& AffixMembers();
const std::vector<MemberEntry>& CErrorCollectionMembers();

// The typed control behind an `Ortholux` automation object created by this library (nullptr for any
// other object); for the check members and the tests of the same program.
Ortholux* OrtholuxOf(IUnknown* object);

// An automation object for an engine collection (one count held by the caller).
IDispatch* NewCollectionObject(std::shared_ptr<OrderedCollection> collection);
IDispatch* NewErrorCollectionObject(std::shared_ptr<CErrorCollection> errors);

}  // namespace mv::spellcheck

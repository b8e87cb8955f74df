// The automation objects of the library, their member tables and class factories.
#include "spellcheck/control/ortholux_object.h"

#include <algorithm>

#include <QTimer>

#include "spellcheck/control/com_object.h"
#include "spellcheck/control/ortholux.h"
#include "spellcheck/dialogs/popup_menu.h"
#include "spellcheck/dialogs/wordbook_dialog.h"
#include "spellcheck/engine/error_collection.h"
#include "spellcheck/engine/hive.h"

namespace mv::spellcheck {

namespace {

// Makes the spell checker and its collections callable through automation. A static table per
// class maps names and dispids to small functions that read the call's arguments, call the C++
// object and store the result. Invoke passes the table and an untyped object pointer to
// InvokeMember, so the cast in a table function must match the pointer its object passes. Objects
// come from GetClassObject, whose factory creates them with one reference, or from the
// New...Object functions. Events run the other way, from the control through its event sink to the
// sinks registered with Advise.
constexpr uint16_t kMethod = kDispatchMethod;
constexpr uint16_t kGet = kDispatchPropertyGet;
constexpr uint16_t kPut = kDispatchPropertyPut;
constexpr uint16_t kPutRef = kDispatchPropertyPutRef;
constexpr uint16_t kGetPut = kGet | kPut;

// The untyped pointer is the one OrtholuxObject::Invoke hands over, the address of its control_
// member. It is not the automation object, so a function in this table must not cast it to
// OrtholuxObject.
Ortholux& ctl(void* p) { return *static_cast<Ortholux*>(p); }
Variant boolean(bool v) { return Variant::boolean(v); }

// A property: get returns the value, put stores the call's one argument.
#define MV_PROPERTY_I4(name, id)                                    \
  MemberEntry {                                                     \
    u## #name, id, kGetPut, [](void* o, DispatchCall& c) {          \
      if (c.isPut()) ctl(o).set##name(c.i4(0));                     \
      else c.setResult(Variant::i4(ctl(o).name()));                 \
    }                                                               \
  }
// One name yields three things here: the UTF-16 member name, the getter and the setter with "set"
// in front. WordBookName thus becomes u"WordBookName", WordBookName() and setWordBookName(). A
// setter that throws, as setVersion does, turns the put into a failed call.
#define MV_PROPERTY_TEXT(name, id)                                  \
  MemberEntry {                                                     \
    u## #name, id, kGetPut, [](void* o, DispatchCall& c) {          \
      if (c.isPut()) ctl(o).set##name(c.text(0));                   \
      else c.setResult(Variant(ctl(o).name()));                     \
    }                                                               \
  }

std::vector<MemberEntry> makeOrtholuxMembers() {
  return {
      MV_PROPERTY_I4(SelectionMethod, 0x6803000c),
      MV_PROPERTY_I4(SelectionColor, 0x6803000b),
      MV_PROPERTY_I4(UsedWordbook, 0x6803000a),
      {u"LoadWordbook", 0x6003001a, kMethod,
       [](void* o, DispatchCall& c) { c.setResult(boolean(ctl(o).LoadWordbook(c.i4(0)))); }},
      {u"ImportFromOo", 0x6003001b, kMethod,
       [](void* o, DispatchCall& c) { c.setResult(boolean(ctl(o).ImportFromOo(c.text(0)))); }},
      MV_PROPERTY_TEXT(WordBookName, 0x68030009),
      {u"GetSynonyms", 0x6003001f, kMethod,
       [](void* o, DispatchCall& c) {
         // By-reference argument: the member works on a copy, which is written back once it has
         // returned. If it throws, neither setArg nor setResult is reached. The write-back does
         // not depend on r, so the argument is also updated when the answer is False.
         Variant out = c.arg(1);
         const bool r = ctl(o).GetSynonyms(c.text(0), out);
         c.setArg(1, std::move(out));
         c.setResult(boolean(r));
       }},
      {u"GetAlternate", 0x60030020, kMethod,
       [](void* o, DispatchCall& c) {
         Variant out = c.arg(1);
         const bool r = ctl(o).GetAlternate(c.text(0), out);
         c.setArg(1, std::move(out));
         c.setResult(boolean(r));
       }},
      {u"GetAntonyms", 0x60030021, kMethod,
       [](void* o, DispatchCall& c) {
         // Same write-back as in GetSynonyms, but the member's own result is a Variant here and is
         // passed on unchanged instead of being turned into a Boolean.
         Variant out = c.arg(1);
         Variant r = ctl(o).GetAntonyms(c.text(0), out);
         c.setArg(1, std::move(out));
         c.setResult(std::move(r));
       }},
      {u"GetMeanings", 0x60030022, kMethod,
       [](void* o, DispatchCall& c) {
         Variant out = c.arg(1);
         Variant r = ctl(o).GetMeanings(c.text(0), out);
         c.setArg(1, std::move(out));
         c.setResult(std::move(r));
       }},
      {u"GetAnagrams", 0x60030023, kMethod,
       [](void* o, DispatchCall& c) {
         Variant out = c.arg(1);
         Variant r = ctl(o).GetAnagrams(c.text(0), out);
         c.setArg(1, std::move(out));
         c.setResult(std::move(r));
       }},
      {u"CloseSpellChecker", 0x60030026, kMethod,
       [](void* o, DispatchCall& c) { c.setResult(boolean(ctl(o).CloseSpellChecker())); }},
      {u"CloseSpellWindows", 0x60030027, kMethod,
       [](void* o, DispatchCall& c) { c.setResult(boolean(ctl(o).CloseSpellWindows())); }},
      MV_PROPERTY_TEXT(WordBookPath, 0x68030008),
      MV_PROPERTY_I4(CorrectionDialogActions, 0x68030007),
      MV_PROPERTY_I4(DictionaryDialogActions, 0x68030006),
      {u"UILanguage", 0x68030005, kGetPut,
       [](void* o, DispatchCall& c) {
         if (c.isPut()) ctl(o).setUILanguage(c.i4(0));
         else c.setResult(Variant::i4(ctl(o).UILanguage()));
       }},
      MV_PROPERTY_TEXT(Version, 0x68030002),
      {u"CanAddWordToUserDictionary", 0x68030000, kGet,
       [](void* o, DispatchCall& c) { c.setResult(boolean(ctl(o).CanAddWordToUserDictionary())); }},
      {u"UserDefWordBreak", 0x60030031, kMethod,
       [](void* o, DispatchCall& c) { c.setResult(boolean(ctl(o).UserDefWordBreak(c.text(0), c.boolean(1)))); }},
      {u"UserDefUpperCase", 0x6003003b, kMethod,
       [](void* o, DispatchCall& c) { c.setResult(boolean(ctl(o).UserDefUpperCase(c.text(0), c.boolean(1)))); }},
      MV_PROPERTY_I4(RestoreForeColor, 0x6803003a),
      {u"CheckGrammar", 0x68030039, kGetPut,
       [](void* o, DispatchCall& c) {
         if (c.isPut()) ctl(o).setCheckGrammar(c.boolean(0));
         else c.setResult(boolean(ctl(o).CheckGrammar()));
       }},
      {u"WordBookLongName", 0x68030044, kGet,
       [](void* o, DispatchCall& c) { c.setResult(Variant(ctl(o).WordBookLongName())); }},
      {u"loadwordwordbook", 0x6003006f, kMethod, [](void* o, DispatchCall& c) { ctl(o).loadwordwordbook(c.text(0)); }},
      {u"savewordwordbook", 0x60030070, kMethod,
       [](void* o, DispatchCall& c) { c.setResult(boolean(ctl(o).savewordwordbook(c.text(0), c.text(1)))); }},
      {u"Allow_UppercaseI", 0x68030043, kGet | kPut | kPutRef,
       [](void* o, DispatchCall& c) {
         if (c.isPut()) {
           // The try block covers just the conversion of the argument. A value that can't be read
           // as a Boolean ends the put quietly and keeps the setting, while an error thrown by the
           // setter below still reaches the caller.
           bool on = false;
           try {
             on = c.boolean(0);
           } catch (const AutomationError&) {
             return;  // any error: nothing happens
           }
           ctl(o).setAllow_UppercaseI(on);
         } else {
           c.setResult(boolean(ctl(o).Allow_UppercaseI()));
         }
       }},
      {u"GetPhoneticCode", 0x6003007d, kMethod,
       [](void* o, DispatchCall& c) { c.setResult(Variant(ctl(o).GetPhoneticCode(c.text(0)))); }},
      // ---- host access, check methods and walks ----
      {u"xxsavesel", 0x60030068, kMethod,
       [](void* o, DispatchCall& c) { c.setResult(Variant::i4(ctl(o).xxsavesel(c.boolean(0), c.boolean(1)))); }},
      {u"ClearAllSelectionsxb", 0x6003006e, kMethod,
       [](void* o, DispatchCall& c) { c.setResult(boolean(ctl(o).ClearAllSelectionsxb(c.i4(0), c.i4(1)))); }},
      {u"ClearAllSelections", 0x60030019, kMethod,
       [](void* o, DispatchCall& c) { c.setResult(boolean(ctl(o).ClearAllSelections(c.i4(0), c.i4(1)))); }},
      {u"SpellCheckLastInput", 0x6003000d, kMethod,
       [](void* o, DispatchCall& c) { c.setResult(boolean(ctl(o).SpellCheckLastInput(c.i4(0), c.i4(1)))); }},
      {u"SpellCheckSelText", 0x6003000e, kMethod,
       [](void* o, DispatchCall& c) { c.setResult(boolean(ctl(o).SpellCheckSelText(c.i4(0), c.i4(1)))); }},
      {u"SpellCheckDocument", 0x6003000f, kMethod,
       [](void* o, DispatchCall& c) { c.setResult(boolean(ctl(o).SpellCheckDocument(c.i4(0), c.i4(1)))); }},
      {u"SpellCheckWords", 0x60030010, kMethod,
       [](void* o, DispatchCall& c) {
         // Startpos sits between the two numbers, so the kind is argument 2. Both numbers are
         // converted before the check starts, so a wrong type fails the call with nothing checked
         // or selected.
         const int32_t window = c.i4(0), kind = c.i4(2);
         Variant start = c.arg(1);
         const bool r = ctl(o).SpellCheckWords(window, start, kind);
         c.setArg(1, std::move(start));
         c.setResult(boolean(r));
       }},
      {u"SpellCheckString", 0x60030012, kMethod,
       [](void* o, DispatchCall& c) {
         // Both positions go back whatever r is, because the caller reads the outcome from them: a
         // Startpos of -1 says that no wrong word was found. Endpos has to be returned together
         // with Startpos, since the two form one range.
         const std::u16string text = c.text(0);
         Variant start = c.arg(1), end = c.arg(2);
         const bool r = ctl(o).SpellCheckString(text, start, end);
         c.setArg(1, std::move(start));
         c.setArg(2, std::move(end));
         c.setResult(boolean(r));
       }},
      {u"ClearAllSelectionsEx", 0x60030042, kMethod,
       [](void* o, DispatchCall& c) { c.setResult(boolean(ctl(o).ClearAllSelectionsEx(c.i4(0), c.i4(1)))); }},
      {u"SpellCheckLastInput_GetWord", 0x60030045, kMethod,
       [](void* o, DispatchCall& c) { c.setResult(Variant(ctl(o).SpellCheckLastInput_GetWord())); }},
      // ---- end of host access, check methods and walks ----
      // ---- correction dialog, ignore list, adding words ----
      {u"SpellCheckWithDialog", 0x60030011, kMethod,
       [](void* o, DispatchCall& c) {
         // The dialog call answers False in each case, so the useful outcome for the caller is the
         // written-back Startpos and not the result.
         const int32_t window = c.i4(0), kind = c.i4(2);
         Variant start = c.arg(1);
         const bool r = ctl(o).SpellCheckWithDialog(window, start, kind);
         c.setArg(1, std::move(start));
         c.setResult(boolean(r));
       }},
      {u"IgnoreWord", 0x6003001c, kMethod,
       [](void* o, DispatchCall& c) { c.setResult(boolean(ctl(o).IgnoreWord(c.text(0)))); }},
      {u"AddWordToWordbook", 0x6003001d, kMethod,
       [](void* o, DispatchCall& c) {
         // The member takes the word by reference, and in some modes a ChangeWord handler may
         // replace it, so it is written back. The argument comes back as text even if the caller
         // passed another type: a number 12 returns as the string "12".
         std::u16string word = c.text(0);
         const bool r = ctl(o).AddWordToWordbook(word);
         c.setArg(0, Variant(word));
         c.setResult(boolean(r));
       }},
      {u"OpenSpellCheckDialog", 0x60030025, kMethod,
       [](void* o, DispatchCall& c) { c.setResult(ctl(o).OpenSpellCheckDialog(c.arg(0))); }},
      {u"CopyToClip", 0x60030038, kMethod, [](void* o, DispatchCall& c) { c.setResult(ctl(o).CopyToClip()); }},
      {u"getotherwords", 0x60030062, kMethod, [](void* o, DispatchCall& c) { c.setResult(ctl(o).getotherwords()); }},
      {u"IgnoreWordx", 0x60030063, kMethod,
       [](void* o, DispatchCall& c) { c.setResult(boolean(ctl(o).IgnoreWordx(c.text(0)))); }},
      {u"IgnoreWordList_Reset", 0x60030064, kMethod,
       [](void* o, DispatchCall& c) { c.setResult(boolean(ctl(o).IgnoreWordList_Reset())); }},
      {u"AddWordToWordbookx", 0x60030065, kMethod,
       [](void* o, DispatchCall& c) {
         // Written back like in AddWordToWordbook, so the caller sees the word as the member left
         // it.
         std::u16string word = c.text(0);
         const bool r = ctl(o).AddWordToWordbookx(word);
         c.setArg(0, Variant(word));
         c.setResult(boolean(r));
       }},
      {u"SpellCheckDialogselnext", 0x60030066, kMethod,
       [](void* o, DispatchCall& c) { c.setResult(boolean(ctl(o).SpellCheckDialogselnext())); }},
      // ---- end of correction dialog ----
  };
}

#undef MV_PROPERTY_I4
#undef MV_PROPERTY_TEXT

// ---- the control object ----

class OrtholuxObject final : public RefCounted,
                             public IDispatch,
                             public IConnectionPoint,
                             public IPersistPropertyBag,
                             public IControlSiteUser,
                             public IThreadErrorInfo {
 public:
  // Both callbacks capture this and are stored in control_, which is part of this object. A new
  // object starts with one reference, which belongs to whoever created it.
  OrtholuxObject() {
    control_.setEventSink([this](int32_t dispid, DispParams& args) { raise(dispid, args); });
    // The last reference dropped during the filling phase ends the object from the event loop, not
    // inside its own timer.
    control_.setKeepAlive([this](bool hold) {
      if (hold) {
        AddRef();
      } else if (refs() > 1) {
        // Another reference remains, so dropping the hold can't destroy the object here.
        Release();
      } else {
        // Example: the host holds 1 reference and the hold makes it 2. If the host lets go during
        // the filling phase, 1 is left, and a direct Release would destroy control_ with the timer
        // whose handler is still running. The zero-delay shot moves that Release to the next turn
        // of the event loop. If someone has taken a new reference by then, it just lowers the
        // count.
        QTimer::singleShot(0, [this] { Release(); });
      }
    });
  }
  ~OrtholuxObject() override {
    // Gives back the reference Advise took for sinks that were still connected at the end.
    for (auto& s : sinks_) s.second->Release();
  }

  // Hands out a reference into this object without counting it, so it is valid just as long as the
  // object is.
  Ortholux& control() { return control_; }

  // With several interface bases, each one has its own address inside the object, so the pointer
  // must be cast to the requested interface before it is stored as void*. The out pointer is
  // cleared first, so a refused request leaves null. A successful request adds a reference that
  // the caller must release.
  HResult QueryInterface(const Guid& iid, void** out) override {
    if (!out) return kPointer;
    *out = nullptr;
    // The control's own identifiers, current and earlier, all answer with the IDispatch pointer.
    // IUnknown does as well, so repeated requests for it give the same address, which COM uses to
    // compare objects. OrtholuxOf depends on this when it casts the answer back from IDispatch.
    if (iid == kIidUnknown || iid == kIidDispatch || iid == kIidOrtholux ||
        std::find(std::begin(kIidOrtholuxEarlier), std::end(kIidOrtholuxEarlier), iid) != std::end(kIidOrtholuxEarlier))
      *out = static_cast<IDispatch*>(this);
    else if (iid == kIidConnectionPoint || iid == kIidOrtholuxEvents)
      *out = static_cast<IConnectionPoint*>(this);
    else if (iid == kIidPersistPropertyBag)
      *out = static_cast<IPersistPropertyBag*>(this);
    else if (iid == kIidControlSiteUser)
      *out = static_cast<IControlSiteUser*>(this);
    else if (iid == kIidThreadErrorInfo)
      *out = static_cast<IThreadErrorInfo*>(this);
    else
      return kNoInterface;
    AddRef();
    return kOk;
  }
  uint32_t AddRef() override { return addRef(); }
  uint32_t Release() override { return release(); }

  HResult GetIDsOfNames(const std::u16string& name, int32_t* dispid) override {
    return FindMemberId(OrtholuxMembers(), name, dispid);
  }
  HResult Invoke(int32_t dispid, uint16_t flags, DispParams& params, Variant* result,
                 AutomationErrorInfo* excepInfo) override {
    AddRef();  // a member may make the host drop its last reference
    const HResult hr = InvokeMember(OrtholuxMembers(), &control_, dispid, flags, params, result, excepInfo);
    // May destroy the object if the member made the host let go, so the result is kept in a local
    // and no member is touched afterwards.
    Release();
    return hr;
  }

  // The sink is kept with its own reference until Unadvise or the destructor. Cookies count up
  // from 1, and a sink that is registered twice gets two cookies and receives each event twice.
  HResult Advise(IDispatch* sink, uint32_t* cookie) override {
    if (!sink || !cookie) return kPointer;
    sink->AddRef();
    *cookie = ++lastCookie_;
    sinks_.emplace_back(*cookie, sink);
    return kOk;
  }
  HResult Unadvise(uint32_t cookie) override {
    auto it = std::find_if(sinks_.begin(), sinks_.end(), [&](const auto& s) { return s.first == cookie; });
    if (it == sinks_.end()) return kFail;
    // The entry is removed before the reference is dropped. Release may run foreign code that
    // calls back into this object, and by then the list no longer names the sink and the iterator
    // is no longer needed.
    IDispatch* sink = it->second;
    sinks_.erase(it);
    sink->Release();
    return kOk;
  }

  HResult InitNew() override {
    return guarded([&] { control_.InitProperties(); });
  }
  HResult Load(IPropertyBag* bag) override {
    if (!bag) return kPointer;
    return guarded([&] { control_.ReadProperties(*bag); });
  }
  HResult Save(IPropertyBag* bag, bool clearDirty) override {
    if (!bag) return kPointer;
    return guarded([&] {
      control_.WriteProperties(*bag);
      // Runs after the write and inside the guard, so a property bag that throws leaves the
      // control marked as changed and a later save can try again.
      if (clearDirty) control_.clearDirty();
    });
  }
  // The answer is in the code itself: kOk means there are unsaved changes, kFalseResult means
  // there are none. Compare with kOk instead of testing for success.
  HResult IsDirty() override { return control_.dirty() ? kOk : kFalseResult; }

  // No reference is taken at this point; null is accepted and leaves the control without a
  // container.
  HResult SetClientSite(IControlSite* site) override {
    control_.setSite(site);
    return kOk;
  }

  // A check method whose walk fails still answers normally and leaves its report as the thread's
  // error information. This is where a host can pick it up after such a call.
  HResult GetErrorInfo(AutomationErrorInfo* out) override {
    if (!out) return kPointer;
    *out = CurrentAutomationError();
    return kOk;
  }
  HResult ClearErrorInfo() override {
    ClearCurrentAutomationError();
    return kOk;
  }

 private:
  // Keeps C++ exceptions from crossing the interface boundary. Whatever is thrown becomes kFail,
  // so the caller learns that the step failed but not why.
  template <typename F>
  static HResult guarded(F f) {
    try {
      f();
      return kOk;
    } catch (...) {
      return kFail;
    }
  }

  // Every sink gets the event; a handler may change the by-reference arguments, which the raising code
  // reads back.
  void raise(int32_t dispid, DispParams& args) {
    // A handler may make the host drop its last reference, so the object holds itself until the
    // loop has ended. The sinks share one args object: a later sink sees what an earlier one
    // changed, and the last change is what the raising code reads. A sink's failure is ignored and
    // does not stop the others.
    AddRef();
    const auto sinks = sinks_;
    for (const auto& s : sinks) {
      s.second->AddRef();
      (void)s.second->Invoke(dispid, kDispatchMethod, args, nullptr, nullptr);
      s.second->Release();
    }
    Release();
  }

  Ortholux control_;
  // Cookie and sink; an entry owns one reference to its sink.
  std::vector<std::pair<uint32_t, IDispatch*>> sinks_;
  uint32_t lastCookie_ = 0;
};

// ---- the collections ----

template <typename Engine>
class EngineObject final : public RefCounted, public IDispatch {
 public:
  // The table is kept by reference and must outlive the object; the callers in this file pass
  // function-local statics. The engine is shared, so several automation objects can stand for the
  // same collection and see each other's changes.
  EngineObject(std::shared_ptr<Engine> engine, const std::vector<MemberEntry>& table, Guid iid)
      : engine_(std::move(engine)), table_(table), iid_(iid) {}
  Engine& engine() { return *engine_; }
  const std::shared_ptr<Engine>& shared() const { return engine_; }

  HResult QueryInterface(const Guid& iid, void** out) override {
    if (!out) return kPointer;
    *out = nullptr;
    // iid_ is the identifier of the concrete collection class. It answers with the IDispatch
    // pointer, which errorsOf relies on when it casts back.
    if (!(iid == kIidUnknown || iid == kIidDispatch || iid == iid_)) return kNoInterface;
    *out = static_cast<IDispatch*>(this);
    AddRef();
    return kOk;
  }
  uint32_t AddRef() override { return addRef(); }
  uint32_t Release() override { return release(); }
  HResult GetIDsOfNames(const std::u16string& name, int32_t* dispid) override {
    return FindMemberId(table_, name, dispid);
  }
  HResult Invoke(int32_t dispid, uint16_t flags, DispParams& params, Variant* result,
                 AutomationErrorInfo* excepInfo) override {
    AddRef();
    // Passes this object and not the engine, unlike the control's Invoke. The helpers col and errs
    // undo exactly this cast.
    const HResult hr = InvokeMember(table_, this, dispid, flags, params, result, excepInfo);
    Release();
    return hr;
  }

 private:
  std::shared_ptr<Engine> engine_;
  const std::vector<MemberEntry>& table_;
  Guid iid_;
};

using CollectionObject = EngineObject<OrderedCollection>;
using ErrorsObject = EngineObject<CErrorCollection>;

// Valid just for pointers that CollectionObject's Invoke passed as void*. An IDispatch pointer or
// the engine itself put in here would be read at the wrong address.
OrderedCollection& col(void* p) { return static_cast<CollectionObject*>(p)->engine(); }
CErrorCollection& errs(void* p) { return static_cast<ErrorsObject*>(p)->engine(); }

// An object Variant for a dispatch object, holding its own count; the creator's count is dropped.
Variant objectVariant(IDispatch* object) {
  // The object must not be null. Counts for a new object: 1 from its creation, 2 once the handle
  // has its own, 1 after the Release, so the Variant ends up as the owner and the last copy of it
  // ends the object.
  auto handle = std::make_shared<DispatchHandle>(object);
  object->Release();
  return Variant(std::shared_ptr<AutomationObject>(handle));
}

// The engine's error collection behind an object argument made by this library.
std::shared_ptr<CErrorCollection> errorsOf(const Variant& v) {
  // A value that is no object, and an object Variant that holds nothing, both give a type
  // mismatch.
  if (!v.isObject() || !v.object()) throw AutomationError::standard(kErrTypeMismatch);
  // The Variant may hold the engine collection directly, as C++ code can pass it. Otherwise it
  // holds an automation object, which has to be asked for its identifier below.
  if (auto direct = std::dynamic_pointer_cast<CErrorCollection>(v.object())) return direct;
  IDispatch* d = v.object()->dispatch();
  void* p = nullptr;
  if (!d || !succeeded(d->QueryInterface(kIidCErrorCollection, &p))) throw AutomationError::standard(kErrTypeMismatch);
  // QueryInterface answered with an IDispatch pointer, so the void* must first become that type
  // again before the downcast. The downcast relies on ErrorsObject being the class that answers to
  // this identifier.
  auto* object = static_cast<ErrorsObject*>(static_cast<IDispatch*>(p));
  // Copied before the Release, so the collection stays alive even if that Release ends the
  // automation object.
  std::shared_ptr<CErrorCollection> errors = object->shared();
  object->Release();
  return errors;
}

// An omitted argument becomes an empty Variant instead of an error.
Variant optionalArg(const DispatchCall& c, size_t i) { return c.has(i) ? c.arg(i) : Variant(); }

std::vector<MemberEntry> collectionMembers(bool affix) {
  // The identifiers of _Affix differ from _CHive's from CreateGUIDKey on.
  const int32_t d = affix ? 2 : 0;
  std::vector<MemberEntry> t = {
      {u"Errors", 0x4003000B, kGet | kPut | kPutRef,
       [](void* o, DispatchCall& c) {
         // A put accepts just error collections of this library and shares the given one instead
         // of copying it. A get wraps the current collection in a new object, so two gets return
         // different objects over the same errors.
         if (c.isPut()) col(o).setErrors(errorsOf(c.arg(0)));
         else c.setResult(objectVariant(NewErrorCollectionObject(col(o).Errors())));
       }},
      {u"RaiseError", 0x4003000C, kGetPut,
       [](void* o, DispatchCall& c) {
         if (c.isPut()) col(o).setRaiseError(c.boolean(0));
         else c.setResult(boolean(col(o).RaiseError()));
       }},
      {u"AllowDuplicate", 0x4003000D, kGetPut,
       [](void* o, DispatchCall& c) {
         if (c.isPut()) col(o).setAllowDuplicate(c.boolean(0));
         else c.setResult(boolean(col(o).AllowDuplicate()));
       }},
      {u"CreateGUIDKey", 0x60030005 + d, kMethod,
       [](void* o, DispatchCall& c) { c.setResult(Variant(col(o).CreateGUIDKey())); }},
      {u"Add", 0x6003000F + d, kMethod,
       [](void* o, DispatchCall& c) {
         c.setResult(col(o).Add(c.text(0), optionalArg(c, 1), c.has(2) ? c.text(2) : std::u16string()));
       }},
      {u"Remove", 0x60030011 + d, kMethod,
       [](void* o, DispatchCall& c) { c.setResult(Variant::i4(col(o).Remove(c.arg(0)))); }},
      {u"FindFirst", 0x60030013 + d, kMethod,
       [](void* o, DispatchCall& c) {
         // The key is passed as a variable and written back, so the caller receives whatever the
         // search left in it. FindNext does the same, which lets a caller hand the same variable
         // from one call to the next.
         Variant key = c.arg(0);
         Variant r = col(o).FindFirst(key);
         c.setArg(0, std::move(key));
         c.setResult(std::move(r));
       }},
      {u"FindNext", 0x60030014 + d, kMethod,
       [](void* o, DispatchCall& c) {
         Variant key = c.arg(0);
         Variant r = col(o).FindNext(key);
         c.setArg(0, std::move(key));
         c.setResult(std::move(r));
       }},
      {u"Init", 0x60030015 + d, kMethod, [](void* o, DispatchCall& c) { col(o).Init(c.i4(0), c.r4(1)); }},
      {u"Clear", 0x60030016 + d, kMethod, [](void* o, DispatchCall& c) { c.setResult(Variant::i4(col(o).Clear())); }},
      {u"Exist", 0x60030017 + d, kMethod, [](void* o, DispatchCall& c) { c.setResult(boolean(col(o).Exist(c.arg(0)))); }},
      {u"mItem", 0x68030004, kGetPut,
       [](void* o, DispatchCall& c) {
         // For an indexed put the index comes first and the new value last; Key and Item use the
         // same order.
         if (c.isPut()) col(o).setmItem(c.arg(0), c.arg(1));
         else c.setResult(col(o).mItem(c.arg(0)));
       }},
      {u"xmItem", 0x68030003, kGet, [](void* o, DispatchCall& c) { c.setResult(col(o).xmItem(c.arg(0))); }},
      {u"Key", 0x68030002, kGetPut,
       [](void* o, DispatchCall& c) {
         if (c.isPut()) col(o).setKey(c.i4(0), c.arg(1));
         else c.setResult(col(o).Key(c.i4(0)));
       }},
      {u"Count", 0x68030001, kGet, [](void* o, DispatchCall& c) { c.setResult(Variant::i4(col(o).Count())); }},
      {u"CompareMode", 0x68030000, kGetPut,
       [](void* o, DispatchCall& c) {
         if (c.isPut()) col(o).setCompareMode(c.i4(0));
         else c.setResult(Variant::i4(col(o).CompareMode()));
       }},
  };
  // Identifier 0 marks the default member in automation, so a CHive can be indexed without naming
  // Item. Affix has an ordinary identifier here and therefore no default member. Neither Item nor
  // Itemkey follows the shift d, which is why both are built outside the list.
  MemberEntry item{u"Item", affix ? 0x68030006 : 0, kGetPut, [](void* o, DispatchCall& c) {
                     if (c.isPut()) col(o).setItem(c.arg(0), c.arg(1));
                     else c.setResult(col(o).Item(c.arg(0)));
                   }};
  MemberEntry itemkey{u"Itemkey", affix ? 0x68030005 : 0x68030018, kGet,
                      [](void* o, DispatchCall& c) { c.setResult(col(o).Itemkey(c.arg(0))); }};
  t.push_back(item);
  t.push_back(itemkey);
  return t;
}

std::vector<MemberEntry> makeErrorMembers() {
  return {
      {u"lErrors", 0x40030001, kGetPut,
       [](void* o, DispatchCall& c) {
         if (c.isPut()) errs(o).setlErrors(c.i4(0));
         else c.setResult(Variant::i4(errs(o).lErrors()));
       }},
      {u"Clear", 0x60030006, kMethod, [](void* o, DispatchCall&) { errs(o).Clear(); }},
      {u"IsError", 0x60030007, kMethod, [](void* o, DispatchCall& c) { c.setResult(boolean(errs(o).IsError())); }},
      {u"Add", 0x60030008, kMethod,
       [](void* o, DispatchCall& c) {
         // Add takes the number by reference, so it needs a variable, and its value afterwards
         // goes back to the caller as an I4.
         int32_t number = c.i4(0);
         // The four texts are optional; one that is left out is passed as an empty string.
         auto opt = [&](size_t i) { return c.has(i) ? c.text(i) : std::u16string(); };
         errs(o).Add(number, opt(1), opt(2), opt(3), opt(4));
         c.setArg(0, Variant::i4(number));
       }},
      {u"Remove", 0x60030009, kMethod,
       [](void* o, DispatchCall& c) {
         // nullopt stands for an omitted argument and differs from a Variant that was passed but
         // is empty. The getters below make the same distinction.
         errs(o).Remove(c.has(0) ? std::optional<Variant>(c.arg(0)) : std::nullopt);
       }},
      {u"ErrNumber", 0x68030005, kGet,
       [](void* o, DispatchCall& c) {
         c.setResult(Variant::i4(errs(o).ErrNumber(c.has(0) ? std::optional<Variant>(c.arg(0)) : std::nullopt)));
       }},
      {u"Description", 0x68030004, kGet,
       [](void* o, DispatchCall& c) {
         c.setResult(Variant(errs(o).Description(c.has(0) ? std::optional<Variant>(c.arg(0)) : std::nullopt)));
       }},
      {u"HelpContext", 0x68030003, kGet,
       [](void* o, DispatchCall& c) {
         c.setResult(Variant::i4(errs(o).HelpContext(c.has(0) ? std::optional<Variant>(c.arg(0)) : std::nullopt)));
       }},
      {u"HelpFile", 0x68030002, kGet,
       [](void* o, DispatchCall& c) {
         c.setResult(Variant(errs(o).HelpFile(c.has(0) ? std::optional<Variant>(c.arg(0)) : std::nullopt)));
       }},
      {u"Source", 0x68030001, kGet,
       [](void* o, DispatchCall& c) {
         c.setResult(Variant(errs(o).Source(c.has(0) ? std::optional<Variant>(c.arg(0)) : std::nullopt)));
       }},
      {u"Count", 0x68030000, kGet, [](void* o, DispatchCall& c) { c.setResult(Variant::i4(errs(o).Count())); }},
  };
}

// ---- class factories ----

enum class Creatable { Control, Hive, Errors };

class ClassFactory final : public IClassFactory {
 public:
  // The factory enters the live-object count here and leaves it in Release, so a client that holds
  // just a factory also keeps CanUnloadNow from agreeing.
  explicit ClassFactory(Creatable what) : what_(what) { ++LiveObjectCount(); }
  HResult QueryInterface(const Guid& iid, void** out) override {
    if (!out) return kPointer;
    *out = nullptr;
    if (!(iid == kIidUnknown || iid == kIidClassFactory)) return kNoInterface;
    *out = static_cast<IClassFactory*>(this);
    AddRef();
    return kOk;
  }
  uint32_t AddRef() override { return ++refs_; }
  uint32_t Release() override {
    // The count is copied first because refs_ no longer exists after the delete.
    const uint32_t left = --refs_;
    if (left == 0) {
      --LiveObjectCount();
      delete this;
    }
    return left;
  }
  HResult CreateInstance(IUnknown* outer, const Guid& iid, void** out) override {
    if (!out) return kPointer;
    *out = nullptr;
    if (outer) return kNoAggregation;
    try {
      IUnknown* made = nullptr;
      switch (what_) {
        // The route through IDispatch picks one IUnknown base of an object with several
        // interfaces, the same one its QueryInterface returns.
        case Creatable::Control: made = static_cast<IDispatch*>(new OrtholuxObject()); break;
        case Creatable::Hive: made = NewCollectionObject(std::make_shared<CHive>()); break;
        case Creatable::Errors: made = NewErrorCollectionObject(std::make_shared<CErrorCollection>()); break;
      }
      // The new object has 1 reference, a successful request makes it 2, and the Release below
      // leaves the caller's 1. If the identifier is refused, that Release destroys the object and
      // out stays null.
      const HResult hr = made->QueryInterface(iid, out);
      made->Release();
      return hr;
    } catch (const std::bad_alloc&) {
      return kOutOfMemory;
    } catch (...) {
      return kFail;
    }
  }
  HResult LockServer(bool lock) override {
    // An unlock without a matching lock is ignored, so the count can't drop below zero and cancel
    // out a later lock.
    if (lock) ++ServerLockCount();
    else if (ServerLockCount() > 0) --ServerLockCount();
    return kOk;
  }

 private:
  // Private, so that the object can be ended through Release but not by a direct delete or as a
  // local variable.
  ~ClassFactory() = default;
  Creatable what_;
  std::atomic<uint32_t> refs_{1};
};

}  // namespace

// Built once, on the first call, and shared by all controls. Unlike the other tables it is
// returned as a modifiable reference, so a change made by a caller affects every control's later
// name lookups and calls.
std::vector<MemberEntry>& OrtholuxMembers() {
  static std::vector<MemberEntry> table = [] {
    std::vector<MemberEntry> members = makeOrtholuxMembers();
    // The dictionary choice: OpenWordBookDialog, GetDictionaryList, GetCurrentPath.
    for (const MemberEntry& m : WordbookDialogMembers()) members.push_back(m);
    // The popup menu: PopupCharPos, PopupMousePos, MisspelledWordFromMousePos, MisspelledWordFromCharPos.
    for (const MemberEntry& m : PopupMenuMembers()) members.push_back(m);
    return members;
  }();
  return table;
}
const std::vector<MemberEntry>& CHiveMembers() {
  static const std::vector<MemberEntry> table = collectionMembers(false);
  return table;
}
const std::vector<MemberEntry>& AffixMembers() {
  static const std::vector<MemberEntry> table = collectionMembers(true);
  return table;
}
const std::vector<MemberEntry>& CErrorCollectionMembers() {
  static const std::vector<MemberEntry> table = makeErrorMembers();
  return table;
}

IDispatch* NewCollectionObject(std::shared_ptr<OrderedCollection> collection) {
  // Decided before the pointer is moved into the new object, because collection is empty after
  // that. The table and the interface identifier must come from the same answer, as Affix and
  // CHive use different identifiers for the same names.
  const bool affix = dynamic_cast<Affix*>(collection.get()) != nullptr;
  return new CollectionObject(std::move(collection), affix ? AffixMembers() : CHiveMembers(),
                              affix ? kIidAffix : kIidCHive);
}

// The caller owns the one reference of the returned object. The errors themselves are shared, not
// copied.
IDispatch* NewErrorCollectionObject(std::shared_ptr<CErrorCollection> errors) {
  return new ErrorsObject(std::move(errors), CErrorCollectionMembers(), kIidCErrorCollection);
}

// Returns a borrowed pointer, or null if the object is null or not this control. The reference
// taken by the request is dropped again before returning, so the caller must keep its own
// reference to object while it uses the control.
Ortholux* OrtholuxOf(IUnknown* object) {
  if (!object) return nullptr;
  void* p = nullptr;
  if (!succeeded(object->QueryInterface(kIidOrtholux, &p))) return nullptr;
  auto* o = static_cast<OrtholuxObject*>(static_cast<IDispatch*>(p));
  Ortholux* control = &o->control();
  o->Release();
  return control;
}

HResult GetClassObject(const Guid& clsid, const Guid& iid, void** out) {
  if (!out) return kPointer;
  *out = nullptr;
  Creatable what;
  if (clsid == kClsidOrtholux) what = Creatable::Control;
  else if (clsid == kClsidCHive) what = Creatable::Hive;
  else if (clsid == kClsidCErrorCollection) what = Creatable::Errors;
  else return kClassNotAvailable;
  try {
    auto* factory = new ClassFactory(what);
    const HResult hr = factory->QueryInterface(iid, out);
    // Drops the creator's reference. After a successful request the caller holds the one that is
    // left; after a refused one this ends the factory.
    factory->Release();
    return hr;
  } catch (...) {
    return kOutOfMemory;
  }
}

// kOk allows the library to be unloaded. Live objects and server locks are counted apart, and
// either of them alone is enough to refuse.
HResult CanUnloadNow() { return LiveObjectCount() == 0 && ServerLockCount() == 0 ? kOk : kFalseResult; }

}  // namespace mv::spellcheck

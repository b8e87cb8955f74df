// A stand-in for the word processor's automation server ("Word.Application") that answers the members
// the spell checker uses, and a small late-bound object to build it from. It records the calls it gets.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "spellcheck/control/automation.h"
#include "spellcheck/control/dispatch_table.h"
#include "spellcheck/engine/text.h"
#include "spellcheck/wordprocessor/late_bound.h"

namespace mv::spellcheck {

// An object whose members are functions by name (found without regard to case).
class FakeObject final : public IDispatch {
 public:
  using Member = std::function<Variant(uint16_t flags, DispParams& args)>;
  FakeObject() { ++alive(); }
  // The number of fakes not yet freed, over all tests of the program: the constructor raises it
  // and the last Release lowers it. It is a plain int, so fakes must not be made or released on
  // several threads at once.
  static int& alive() {
    static int n = 0;
    return n;
  }
  // Name and function go to the same position in both vectors, and the dispid is built from that
  // position. If a name is registered twice, the first one answers.
  void on(const std::u16string& name, Member m) {
    names_.push_back(name);
    members_.push_back(std::move(m));
  }
  HResult QueryInterface(const Guid& iid, void** out) override {
    *out = nullptr;
    if (!(iid == kIidUnknown || iid == kIidDispatch)) return kNoInterface;
    *out = static_cast<IDispatch*>(this);
    // The caller gets its own count with the pointer and owes a Release for it.
    AddRef();
    return kOk;
  }
  uint32_t AddRef() override { return ++refs_; }
  uint32_t Release() override {
    // The new count is copied because refs_ is gone once the object has deleted itself.
    const uint32_t left = --refs_;
    if (left == 0) {
      --alive();
      delete this;
    }
    return left;
  }
  // A dispid is the position plus one, so the first member is 1 and Invoke can reject 0. For an
  // unknown name the dispid is left unwritten.
  HResult GetIDsOfNames(const std::u16string& name, int32_t* dispid) override {
    for (size_t i = 0; i < names_.size(); ++i)
      if (SameMemberName(names_[i], name)) {
        *dispid = static_cast<int32_t>(i + 1);
        return kOk;
      }
    return kUnknownName;
  }
  HResult Invoke(int32_t dispid, uint16_t flags, DispParams& params, Variant* result,
                 AutomationErrorInfo* excepInfo) override {
    if (dispid < 1 || static_cast<size_t>(dispid) > members_.size()) return kMemberNotFound;
    try {
      // The member runs even when the caller passes no result, as a property put may. An
      // AutomationError thrown in it becomes kException with its details in excepInfo; other
      // exception types pass through to the caller.
      Variant r = members_[static_cast<size_t>(dispid - 1)](flags, params);
      if (result) *result = std::move(r);
      return kOk;
    } catch (const AutomationError& e) {
      if (excepInfo) *excepInfo = e.info();
      return kException;
    }
  }

 private:
  // Private, so a fake can only live on the heap and end through Release.
  ~FakeObject() = default;
  // The first count belongs to whoever called new.
  uint32_t refs_ = 1;
  std::vector<std::u16string> names_;
  std::vector<Member> members_;
};

// An object Variant holding a new fake (the Variant keeps the one count).
inline Variant held(FakeObject* o) {
  auto h = std::make_shared<DispatchHandle>(o);
  // Gives up the creator's count, and only after the handle has taken its own: the count goes 1,
  // 2, 1. Released first, the fake would delete itself before the handle got it.
  o->Release();
  return Variant(std::shared_ptr<AutomationObject>(h));
}

inline std::u16string argText(DispParams& a, size_t i) { return a.at(i).get().toText(); }

inline Variant stringList(std::vector<std::u16string> items) { return Variant::stringArray(std::move(items)); }

// The word processor as the tests configure it.
struct FakeWordState {
  std::vector<std::string> calls;        // "Visible=False", "FileNew", "CheckSpelling Haus", "Quit SaveChanges=False" ...
  // Failed creations are not counted.
  int created = 0;                       // application objects made
  // Counted down by makeFakeWord, so 2 makes two attempts return null and the third succeed.
  int failCreations = 0;                 // the next creations that fail
  bool failVisible = false;
  std::set<std::u16string> customDictionaries{u"BENUTZER.DIC"};
  std::u16string activePath = u"/tmp";   // the active custom dictionary's Path ("" for none)
  std::u16string activeName = u"BENUTZER.DIC";
  std::set<std::u16string> rightWords{u"Haus", u"Schule"};
  int checkFailures = 0;                 // the next CheckSpelling calls that fail (server gone)
  std::vector<std::u16string> documents; // names of open documents besides the blank ones
  // Quit does not reset it, so blank documents keep getting new names within one state.
  int blankCounter = 0;
  std::vector<std::u16string> suggestions;
  std::vector<std::u16string> anagrams;
  std::map<std::u16string, std::vector<std::u16string>> meanings, synonyms, antonyms;
};

// Lists just the named arguments, each with a leading space, so a call without any adds nothing to
// its log entry.
inline std::string namedArgs(DispParams& a) {
  std::string s;
  for (const DispArg& d : a)
    if (!d.name.empty()) s += " " + toUtf8(d.name) + "=" + toUtf8(d.get().toText());
  return s;
}

inline FakeObject* makeCollection(std::vector<std::u16string> names) {
  auto* c = new FakeObject();
  c->on(u"Count", [names](uint16_t, DispParams&) { return Variant::i4(static_cast<int32_t>(names.size())); });
  c->on(u"Item", [names](uint16_t, DispParams& a) {
    const int32_t i = a.at(0).get().toInt32();
    // Items count from 1: with two names, 1 and 2 are valid, while 0 and 3 raise an error that
    // Invoke hands on as kException.
    if (i < 1 || i > static_cast<int32_t>(names.size())) throw AutomationError(5941, u"Word", u"no such item");
    auto* item = new FakeObject();
    const std::u16string name = names[static_cast<size_t>(i - 1)];
    item->on(u"Name", [name](uint16_t, DispParams&) { return Variant(name); });
    return held(item);
  });
  return c;
}

// The caller owns the one count of the returned object. The member functions share the state, so
// it lives as long as any fake that uses it.
inline IDispatch* makeFakeWord(std::shared_ptr<FakeWordState> st) {
  if (st->failCreations > 0) {
    --st->failCreations;
    return nullptr;
  }
  ++st->created;
  auto* app = new FakeObject();
  // Shared by FileNew, which writes it, and ActiveDocument, which reads it: the name of the latest
  // blank document, empty before the first FileNew.
  auto blank = std::make_shared<std::u16string>();
  app->on(u"Visible", [st](uint16_t flags, DispParams& a) {
    // Only writes are logged, and before a configured failure, so a failed attempt still shows in
    // calls. Reading answers False whatever was written.
    if (flags & kDispatchPropertyPut) {
      st->calls.push_back("Visible=" + toUtf8(argText(a, 0)));
      if (st->failVisible) throw AutomationError(4605, u"Word", u"Visible");
    }
    return Variant::boolean(false);
  });
  app->on(u"WordBasic", [st, blank](uint16_t, DispParams&) {
    auto* wb = new FakeObject();
    wb->on(u"FileNew", [st, blank](uint16_t, DispParams&) {
      st->calls.push_back("FileNew");
      *blank = u"Dokument" + fromUtf8(std::to_string(++st->blankCounter));
      st->documents.push_back(*blank);
      return Variant();
    });
    return held(wb);
  });
  app->on(u"ActiveDocument", [blank](uint16_t, DispParams&) {
    auto* d = new FakeObject();
    // Copied now, so an object already handed out keeps its name when a later FileNew changes the
    // shared one.
    const std::u16string name = *blank;
    d->on(u"Name", [name](uint16_t, DispParams&) { return Variant(name); });
    return held(d);
  });
  app->on(u"Documents", [st](uint16_t, DispParams&) {
    auto* docs = new FakeObject();
    // Count and Item read the live list. After item 1 of two is closed, the former item 2 is item
    // 1, so a loop that closes while counting upwards would skip documents.
    docs->on(u"Count", [st](uint16_t, DispParams&) { return Variant::i4(static_cast<int32_t>(st->documents.size())); });
    docs->on(u"Item", [st](uint16_t, DispParams& a) {
      const size_t i = static_cast<size_t>(a.at(0).get().toInt32());
      // A negative index turns into a huge size_t and fails the upper bound, so no separate check
      // is needed.
      if (i < 1 || i > st->documents.size()) throw AutomationError(5941, u"Word", u"no such document");
      const std::u16string name = st->documents[i - 1];
      auto* d = new FakeObject();
      d->on(u"Name", [name](uint16_t, DispParams&) { return Variant(name); });
      d->on(u"Close", [st, name](uint16_t, DispParams& args) {
        st->calls.push_back("Close " + toUtf8(name) + namedArgs(args));
        // Removes by name, so documents of the same name would all go at once.
        std::erase(st->documents, name);
        return Variant();
      });
      return held(d);
    });
    return held(docs);
  });
  app->on(u"CustomDictionaries", [st](uint16_t, DispParams&) {
    auto* cds = new FakeObject();
    cds->on(u"Item", [st](uint16_t, DispParams& a) {
      const std::u16string name = argText(a, 0);
      st->calls.push_back("CustomDictionaries " + toUtf8(name));
      // The set compares exactly, so upper and lower case matter here, unlike in member names. The
      // lookup is logged even when it fails.
      if (!st->customDictionaries.count(name)) throw AutomationError(5941, u"Word", u"not there");
      return held(new FakeObject());
    });
    cds->on(u"Count", [st](uint16_t, DispParams&) { return Variant::i4(static_cast<int32_t>(st->customDictionaries.size())); });
    cds->on(u"ActiveCustomDictionary", [st](uint16_t, DispParams&) {
      if (st->customDictionaries.empty()) throw AutomationError(5941, u"Word", u"no active dictionary");
      auto* d = new FakeObject();
      d->on(u"Path", [st](uint16_t, DispParams&) { return Variant(st->activePath); });
      d->on(u"Name", [st](uint16_t, DispParams&) { return Variant(st->activeName); });
      return held(d);
    });
    return held(cds);
  });
  app->on(u"CheckSpelling", [st](uint16_t, DispParams& a) {
    const std::u16string w = argText(a, 0);
    st->calls.push_back("CheckSpelling " + toUtf8(w));
    if (st->checkFailures > 0) {
      // With checkFailures at 1 the first call fails and the next one answers, which lets a test
      // follow a retry; both calls are logged.
      --st->checkFailures;
      throw AutomationError(462, u"", u"Der Remote-Server-Computer existiert nicht oder ist nicht verfügbar");
    }
    return Variant::boolean(st->rightWords.count(w) > 0);
  });
  app->on(u"GetSpellingSuggestions", [st](uint16_t, DispParams& a) {
    // Without a SuggestionMode argument the mode stays -1 and the ordinary suggestions are
    // returned; only mode 2 gives the anagrams.
    int32_t mode = -1;
    for (const DispArg& d : a)
      if (d.name == u"SuggestionMode") mode = d.get().toInt32();
    st->calls.push_back("GetSpellingSuggestions" + namedArgs(a));
    return held(makeCollection(mode == 2 ? st->anagrams : st->suggestions));
  });
  app->on(u"SynonymInfo", [st](uint16_t, DispParams& a) {
    const std::u16string w = argText(a, 0);
    auto* info = new FakeObject();
    // Looking up an unknown word inserts an empty list, so it answers with a MeaningCount of 0
    // instead of an error. The lists are copied, so later changes to the state do not reach this
    // object.
    const auto m = st->meanings[w];
    const auto s = st->synonyms[w];
    const auto an = st->antonyms[w];
    info->on(u"MeaningCount", [m](uint16_t, DispParams&) { return Variant::i4(static_cast<int32_t>(m.size())); });
    info->on(u"MeaningList", [m](uint16_t, DispParams&) { return stringList(m); });
    info->on(u"SynonymList", [s](uint16_t, DispParams&) { return stringList(s); });
    info->on(u"AntonymList", [an](uint16_t, DispParams&) { return stringList(an); });
    return held(info);
  });
  app->on(u"Quit", [st](uint16_t, DispParams& a) {
    st->calls.push_back("Quit" + namedArgs(a));
    // Drops the documents only; the application object itself lives until its last Release.
    st->documents.clear();
    return Variant();
  });
  return app;
}

// Registers the fake as "Word.Application" for the life of the object.
struct FakeWordServer {
  std::shared_ptr<FakeWordState> state = std::make_shared<FakeWordState>();
  FakeWordServer() {
    // The factory captures the shared state and not this object, so an application that outlives
    // the server object can still log its calls.
    auto st = state;
    RegisterForeignServer(u"Word.Application", [st] { return makeFakeWord(st); });
  }
  ~FakeWordServer() { RegisterForeignServer(u"Word.Application", {}); }
};

}  // namespace mv::spellcheck

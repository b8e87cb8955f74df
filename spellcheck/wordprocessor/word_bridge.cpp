// The word-processor bridge. Lists that the word processor counts from 1 arrive as string arrays whose
// item i - 1 is element i (upper bound = number of items).
#include "spellcheck/wordprocessor/word_bridge.h"

#include "spellcheck/engine/text.h"
#include "spellcheck/wordprocessor/late_bound.h"

namespace mv::spellcheck {

namespace {

// Drives a word processor through late-bound calls for one thread, whose application reference is
// held here. SelectWordProcessorSource starts it, checks the dictionary and renews the client's
// store; CheckWordWithWordProcessor and WordProcessorLookup then query it, and LeaveWordProcessor
// or ReleaseWordProcessor lets it go. Start-up steps collect failures in a pending flag read at a
// few checkpoints, while look-ups and shutdown ignore failing steps and carry on with what they
// have.
thread_local Variant t_wordApplication;

// Runs one step whose failure stays pending until the next error check.
template <typename F>
void trapped(bool& pending, F step) {
  try {
    step();
  } catch (...) {
    // Set but never cleared here, so one failure lasts through later steps that succeed.
    pending = true;
  }
}

// Runs one step whose failure is ignored.
template <typename F>
void ignoring(F step) {
  try {
    step();
  } catch (...) {
  }
}

// Only stores the error; the callers report the failure through their return value.
void record(int32_t number, std::u16string description) {
  SetCurrentAutomationError({number, kVidorevo, std::move(description), 0, {}});
}

DispParams oneArg(Variant v) {
  DispParams p;
  p.push_back(DispArg::byValue(std::move(v)));
  return p;
}

// With SaveChanges false, Quit and Close discard changes and do not ask the user.
DispParams saveChangesFalse() {
  DispParams p;
  p.push_back(DispArg::named(u"SaveChanges", Variant::boolean(false)));
  return p;
}

// Any other type gives an empty list, which the look-up treats as nothing found.
std::vector<std::u16string> listOf(const Variant& v) {
  if (v.type() == VariantType::StringArray) return v.strings();
  return {};
}

std::u16string lowerText(const std::u16string& s) {
  std::u16string out = s;
  for (char16_t& c : out) c = lowerUnit(c);
  return out;
}

// Appends a list counted from 1 at the insertion index, as the look-up's resize does.
void appendList(std::vector<std::u16string>& result, size_t& insertAt, const std::vector<std::u16string>& list) {
  // result must not be empty, or size() - 1 would wrap. From one empty string and insertAt = 0,
  // three items give size 4 and insertAt = 3, with the last element empty; two more start at 3 and
  // give size 6 and insertAt = 5. The empty last element is where the next list begins.
  const size_t s = insertAt;
  const size_t upper = result.size() - 1;
  insertAt = list.size() + upper;
  result.resize(insertAt + 1);
  for (size_t i = 0; i < list.size(); ++i) result[s + i] = list[i];
}

}  // namespace

Variant WordApplication() { return t_wordApplication; }
void SetWordApplication(Variant reference) { t_wordApplication = std::move(reference); }
// Both tests are needed: an object Variant may still hold a null reference.
bool HasWordApplication() { return t_wordApplication.isObject() && t_wordApplication.object(); }

bool SelectWordProcessorSource(WordBridgeClient& client, const std::u16string& WordBookName) {
  bool pending = false;
  client.setWorkingKind(1);
  // An application already running is reused, and the start-up steps and the blank document are
  // skipped.
  if (!HasWordApplication()) {
    trapped(pending, [&] {
      std::shared_ptr<DispatchHandle> created = CreateForeignObject(kWordProgId);
      if (!created) throw AutomationError(429, u"", u"Objekterstellung durch ActiveX-Komponente nicht möglich");
      // Stored at once, because the following steps reach the application through WordApplication.
      SetWordApplication(Variant(std::shared_ptr<AutomationObject>(created)));
    });
    trapped(pending, [&] { PutProperty(WordApplication(), u"Visible", Variant::boolean(false)); });
    if (pending) {
      record(kErrWordCreate, u"Kann Word Objekt nicht erstellen");
      return false;
    }
    // A failure from here on is not reported at once; it surfaces at the next check, under that
    // check's error number.
    trapped(pending, [&] { CallMethod(GetProperty(WordApplication(), u"WordBasic"), u"FileNew"); });
    trapped(pending, [&] { PutProperty(WordApplication(), u"Visible", Variant::boolean(false)); });
    // Kept so that ReleaseWordProcessor can tell this document from the user's own.
    trapped(pending, [&] {
      client.setBlankDocumentName(GetProperty(GetProperty(WordApplication(), u"ActiveDocument"), u"Name").toText());
    });
  }
  if (!WordBookName.empty()) {
    trapped(pending, [&] {
      // The result is dropped; the call matters only because it throws when the dictionary does
      // not exist.
      GetProperty(GetProperty(WordApplication(), u"CustomDictionaries"), u"Item", oneArg(Variant(WordBookName)));
    });
    if (pending) {
      record(kErrWordDictionary, u"Word Wörterbuch nicht vorhanden " + WordBookName);
      return false;
    }
  }
  trapped(pending, [&] {
    // A false answer and an exception count alike as a failure.
    if (!client.replaceWordStore()) pending = true;
  });
  if (pending) {
    record(kErrStoreCreate, u"Kann Wörterbuch nicht erstellen");
    return false;
  }
  // Reached only when no step has failed, so a load is not started for a store that could not be
  // made.
  client.startDeferredLoad();
  return true;
}

// Quits regardless of open documents, unlike ReleaseWordProcessor, and drops the reference even if
// Quit fails.
void LeaveWordProcessor(WordBridgeClient& client) {
  client.setWorkingKind(0);
  if (!HasWordApplication()) return;
  ignoring([&] { CallMethod(WordApplication(), u"Quit", saveChangesFalse()); });
  SetWordApplication(Variant());
}

// Quits the application if it holds nothing but the blank document; otherwise closes only that one
// and leaves the user's documents open. The reference is dropped either way.
void ReleaseWordProcessor(const std::u16string& blankDocumentName) {
  if (HasWordApplication()) {
    const Variant app = WordApplication();
    Variant documents;
    int32_t count = 0;
    int32_t others = 0;
    ignoring([&] { documents = GetProperty(app, u"Documents"); });
    ignoring([&] { count = GetProperty(documents, u"Count").toInt32(); });
    for (int32_t i = 1; i <= count; ++i) {
      ignoring([&] {
        if (GetProperty(GetProperty(documents, u"Item", oneArg(Variant::i4(i))), u"Name").toText() != blankDocumentName)
          ++others;
      });
    }
    if (others == 0) {
      ignoring([&] { CallMethod(app, u"Quit", saveChangesFalse()); });
    } else {
      // Runs backwards because closing a document renumbers those after it: closing item 2 of 3
      // going up would turn item 3 into item 2 and leave index 3 invalid.
      for (int32_t i = count; i >= 1; --i) {
        ignoring([&] {
          const Variant doc = GetProperty(documents, u"Item", oneArg(Variant::i4(i)));
          if (GetProperty(doc, u"Name").toText() == blankDocumentName) CallMethod(doc, u"Close", saveChangesFalse());
        });
      }
    }
  }
  SetWordApplication(Variant());
}

// Asks the store first and the word processor only for words not confirmed there. An
// AutomationError on the first attempt restarts the application and asks again; a second one is
// recorded and answers NotConfirmed.
WordVerdict CheckWordWithWordProcessor(WordBridgeClient& client, const std::u16string& WordBookName,
                                       const std::u16string& word) {
  if (kCollection* store = client.wordStore()) {
    const Variant item = store->Item(Variant(word));
    if (item.isText() && (item.text() == u"1" || item.text() == u"§3$")) return WordVerdict::Confirmed;
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      Variant asked(word);
      DispParams p;
      p.push_back(DispArg::byRef(asked));
      // Compared with zero because automation's True is -1, not 1.
      const bool right = CallMethod(WordApplication(), u"CheckSpelling", std::move(p)).toDouble() != 0;
      if (!right) return WordVerdict::NotConfirmed;
      // Stores the "1" that the check at the top accepts, so the word need not be asked again. The
      // store is fetched anew, as a restart replaces it.
      if (kCollection* store = client.wordStore()) store->Add(u"1", word, u"");
      return WordVerdict::Confirmed;
    } catch (const AutomationError& e) {
      if (attempt == 1) {
        SetCurrentAutomationError(e.info());
        return WordVerdict::NotConfirmed;
      }
      // The word processor stopped answering (the user closed it): start it once more.
      ReleaseWordProcessor(client.blankDocumentName());
      if (!SelectWordProcessorSource(client, WordBookName)) return WordVerdict::NotConfirmed;
    }
  }
  return WordVerdict::NotConfirmed;
}

// Answers true in every case. A look-up that finds nothing yields an array with one empty string,
// so result is never left unset.
bool WordProcessorLookup(const std::u16string& word, LookupSelectors selectors, Variant& result) {
  std::vector<std::u16string> out{u""};
  size_t insertAt = 0;
  const Variant app = WordApplication();
  if (selectors.suggestions) {
    ignoring([&] {
      DispParams p;
      p.push_back(DispArg::byValue(Variant(word)));
      p.push_back(DispArg::named(u"SuggestionMode", Variant::i4(0)));
      const Variant s = CallMethod(app, u"GetSpellingSuggestions", std::move(p));
      const int32_t n = GetProperty(s, u"Count").toInt32();
      if (n < 1) return;
      std::vector<std::u16string> fresh(static_cast<size_t>(n));
      // Sized before the items are read, so an item that fails leaves an empty string in its place
      // and the others keep their positions.
      out = fresh;
      for (int32_t i = 1; i <= n; ++i)
        ignoring([&] { out[static_cast<size_t>(i - 1)] = GetProperty(GetProperty(s, u"Item", oneArg(Variant::i4(i))), u"Name").toText(); });
    });
    result = Variant::stringArray(std::move(out));
    return true;
  }
  ignoring([&] {
    const Variant info = GetProperty(app, u"SynonymInfo", oneArg(Variant(word)));
    int32_t meaningCount = 0;
    ignoring([&] { meaningCount = GetProperty(info, u"MeaningCount").toInt32(); });
    // Leaves only this lambda: without a meaning there are no synonyms or antonyms either, but the
    // anagrams are still tried.
    if (meaningCount < 1) return;
    if (selectors.meanings) {
      ignoring([&] {
        const std::vector<std::u16string> list = listOf(GetProperty(info, u"MeaningList"));
        std::vector<std::u16string> fresh(static_cast<size_t>(meaningCount));
        for (size_t i = 0; i < fresh.size() && i < list.size(); ++i) fresh[i] = list[i];
        out = std::move(fresh);
        insertAt = static_cast<size_t>(meaningCount - 1);
      });
    }
    if (selectors.synonyms) {
      ignoring([&] {
        const std::vector<std::u16string> list = listOf(GetProperty(info, u"SynonymList", oneArg(Variant::i2(1))));
        if (!list.empty()) appendList(out, insertAt, list);
      });
    }
    if (selectors.antonyms) {
      ignoring([&] {
        const std::vector<std::u16string> list = listOf(GetProperty(info, u"AntonymList"));
        if (list.empty()) return;
        appendList(out, insertAt, list);
        // The antonyms are widened by the synonyms of the first one; if this query fails, those
        // already appended stay.
        const Variant other = GetProperty(app, u"SynonymInfo", oneArg(Variant(list[0])));
        const std::vector<std::u16string> more = listOf(GetProperty(other, u"SynonymList", oneArg(Variant::i2(1))));
        if (!more.empty()) appendList(out, insertAt, more);
      });
    }
  });
  if (selectors.anagrams) {
    ignoring([&] {
      DispParams p;
      p.push_back(DispArg::named(u"Word", Variant(word)));
      p.push_back(DispArg::named(u"SuggestionMode", Variant::i4(2)));
      const Variant g = CallMethod(app, u"GetSpellingSuggestions", std::move(p));
      if (!g.isObject()) return;
      const int32_t c = GetProperty(g, u"Count").toInt32();
      if (c < 2) return;
      size_t s = insertAt;
      out.resize(static_cast<size_t>(c) + out.size());
      // Compared in lower case, so the word itself is left out however it is capitalised.
      const std::u16string lowerWord = lowerText(word);
      for (int32_t i = 1; i <= c; ++i) {
        ignoring([&] {
          const std::u16string name = GetProperty(GetProperty(g, u"Item", oneArg(Variant::i4(i))), u"Name").toText();
          // s moves only when a name is kept, so unused places stay empty at the end. For "Regal"
          // with the answers Regal and Lager and no earlier results, out has 3 elements: Lager and
          // two empty strings.
          if (lowerText(name) != lowerWord && s < out.size()) out[s++] = name;
        });
      }
    });
  }
  result = Variant::stringArray(std::move(out));
  return true;
}

}  // namespace mv::spellcheck

// Hosts for the check tests: a recording rich-edit control (kinds 1, 2, 11) that logs every call the
// control makes and can be told to fail from a given call on, a container site that resolves the
// numbers of the rich-text areas (HostTextRegistry) and of the recording hosts, and a control with a
// small dictionary loaded and its events recorded.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/richtext/host_text.h"
#include "platform/richtext/rich_text_area.h"
#include "spellcheck/control/ortholux.h"
#include "spellcheck/control/rich_edit_host.h"
#include "spellcheck/engine/text.h"
#include "tests/spellcheck/control_fixture.h"

namespace mv::spellcheck {

struct RecordingRichEdit final : RichEditHost {
  std::u16string text;
  std::pair<int32_t, int32_t> sel{0, 0};
  int32_t firstLine = 0;
  std::pair<int32_t, int32_t> scroll{0, 0};
  bool redrawOn = true;
  std::vector<std::string> calls;
  int failAfter = -1;  // calls before the first one that throws; -1 never

  void note(std::string call) {
    if (failAfter >= 0 && static_cast<int>(calls.size()) >= failAfter) {
      calls.push_back("FAIL " + call);
      throw std::runtime_error("the host does not answer");
    }
    calls.push_back(std::move(call));
  }
  static std::string n(int32_t v) { return std::to_string(v); }

  std::pair<int32_t, int32_t> getSelection() override {
    note("EM_EXGETSEL");
    return sel;
  }
  void setSelection(int32_t start, int32_t end) override {
    note("EM_EXSETSEL " + n(start) + " " + n(end));
    const int32_t len = static_cast<int32_t>(text.size());
    sel = end < 0 ? std::pair<int32_t, int32_t>{std::min(start, len), len}
                  : std::pair<int32_t, int32_t>{std::min(start, len), std::min(end, len)};
  }
  std::u16string selectedText() override {
    note("EM_GETSELTEXT");
    return text.substr(static_cast<size_t>(sel.first), static_cast<size_t>(sel.second - sel.first));
  }
  void setCharFormat(const RichEditCharFormat& f) override {
    note("EM_SETCHARFORMAT size=" + n(static_cast<int32_t>(f.size)) + " mask=" + n(static_cast<int32_t>(f.mask)) +
         " effects=" + n(static_cast<int32_t>(f.effects)) + " text=" + n(f.textColor) + " back=" + n(f.backColor));
  }
  int32_t firstVisibleLine() override {
    note("EM_GETFIRSTVISIBLELINE");
    return firstLine;
  }
  std::pair<int32_t, int32_t> scrollPos() override {
    note("EM_GETSCROLLPOS");
    return scroll;
  }
  void setScrollPos(std::pair<int32_t, int32_t> p) override {
    note("EM_SETSCROLLPOS " + n(p.first) + " " + n(p.second));
    scroll = p;
  }
  void setRedraw(bool on) override {
    calls.push_back(on ? "WM_SETREDRAW 1" : "WM_SETREDRAW 0");  // never fails, so the tests see it
    redrawOn = on;
  }
  // The calls of one kind only (the first word of each).
  std::vector<std::string> only(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& c : calls)
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
  }
};

struct HostSite final : IControlSite {
  std::map<int32_t, RichEditHost*> richEdits;
  bool ambientUserMode() override { return true; }
  void onPropertyChanged(int32_t) override {}
  platform::HostText* findHostText(int32_t handle) override { return platform::HostTextRegistry::find(handle); }
  RichEditHost* findRichEditHost(int32_t handle) override {
    auto it = richEdits.find(handle);
    return it == richEdits.end() ? nullptr : it->second;
  }
  std::vector<std::string> boxes;
  bool showMessage(const std::u16string& text, const std::u16string& title) override {
    boxes.push_back(toUtf8(title) + "|" + toUtf8(text));
    return true;
  }
};

// One recorded event: its number and its arguments as text ("Haus", "-1", "0").
struct RecordedEvent {
  int32_t id;
  std::vector<std::string> args;
  bool operator==(const RecordedEvent&) const = default;
};

inline std::string argText(const Variant& v) {
  if (v.isText()) return toUtf8(v.text());
  if (v.isEmpty()) return "";
  return std::to_string(static_cast<long long>(v.toDouble()));
}

// A control with a site that knows the hosts, a dictionary of the words given, loaded, and its events.
struct CheckHarness {
  HostSite site;
  Ortholux control;
  std::vector<RecordedEvent> events;
  // Runs on each event before it is recorded (a handler that changes the by-reference arguments).
  std::function<void(int32_t, DispParams&)> handler;

  explicit CheckHarness(const std::vector<std::string>& words, const std::string& folder = "check_dictionary") {
    control.setSite(&site);
    control.InitProperties();
    control.setEventSink([this](int32_t id, DispParams& args) {
      if (handler) handler(id, args);
      RecordedEvent e{id, {}};
      for (DispArg& a : args) e.args.push_back(argText(a.get()));
      events.push_back(std::move(e));
    });
    const fs::path dir = freshFolder(folder);
    writeSmallDictionary(dir / "klein.oxd", words);
    control.setWordBookPath(fromUtf8(dir.string()));
    control.setWordBookName(u"klein.oxd");
    bool ended = false;
    control.LoadWordbook(LokalWordBook);
    ended = waitFor([&] { return control.dictionaryLoaded(); });
    if (!ended) throw std::runtime_error("the small dictionary did not load");
    events.clear();
  }
  // The thread's error information is left as other tests expect it: empty.
  ~CheckHarness() {
    control.setSite(nullptr);
    ClearCurrentAutomationError();
  }

  // The events of one kind, as their arguments.
  std::vector<std::vector<std::string>> of(int32_t id) const {
    std::vector<std::vector<std::string>> out;
    for (const RecordedEvent& e : events)
      if (e.id == id) out.push_back(e.args);
    return out;
  }
  // The words that SpellCheckWord reported, as "word=verdict" (-1 correct, 0 wrong).
  std::vector<std::string> checkedWords() const {
    std::vector<std::string> out;
    for (const RecordedEvent& e : events)
      if (e.id == kEventSpellCheckWord) out.push_back(e.args[0] + "=" + e.args[1]);
    return out;
  }
};

using Ranges = std::vector<std::pair<int, int>>;
using Layer = platform::RichTextArea::MarkLayer;

// The wrong words of a text, in order, as the control's string check finds them one after the other
// ("<Fehler>" when a check fails).
inline std::vector<std::string> stringCheckWrongWords(Ortholux& control, const std::u16string& text) {
  std::vector<std::string> out;
  Variant start = Variant::i4(0);
  for (;;) {
    Variant end = Variant::i4(static_cast<int32_t>(text.size()));
    const bool ok = control.SpellCheckString(text, start, end);
    const int32_t s = start.toInt32();
    if (s < 0) break;  // no wrong word left (also at the end of the text, where the check answers false)
    if (!ok) {
      out.push_back("<Fehler>");
      break;
    }
    const int32_t e = end.toInt32();
    if (e <= s) {
      out.push_back("<kein Fortschritt>");
      break;
    }
    out.push_back(toUtf8(text.substr(static_cast<size_t>(s), static_cast<size_t>(e - s))));
    start = Variant::i4(e);
  }
  return out;
}

}  // namespace mv::spellcheck

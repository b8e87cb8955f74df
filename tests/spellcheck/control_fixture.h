// Helpers of the control's tests: a container site that records what the control tells it, a property
// bag, a small dictionary file, and waiting for the control's timer.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "spellcheck/control/automation.h"
#include "spellcheck/control/ortholux.h"
#include "spellcheck/engine/metaphone.h"
#include "spellcheck/engine/text.h"
#include "spellcheck/wordprocessor/word_bridge.h"
#include "tests/spellcheck/spell_fixture.h"

namespace mv::spellcheck {

struct TestSite final : IControlSite {
  bool userMode = true;
  std::vector<int32_t> changes;
  std::vector<std::string> boxes;  // "title|text" in UTF-8
  bool ambientUserMode() override { return userMode; }
  void onPropertyChanged(int32_t dispid) override { changes.push_back(dispid); }
  platform::HostText* findHostText(int32_t) override { return nullptr; }
  bool showMessage(const std::u16string& text, const std::u16string& title) override {
    boxes.push_back(toUtf8(title) + "|" + toUtf8(text));
    return true;
  }
};

struct TestBag final : IPropertyBag {
  std::map<std::u16string, Variant> values;
  std::vector<std::u16string> order;
  bool Read(const std::u16string& name, Variant* value) override {
    auto it = values.find(name);
    if (it == values.end()) return false;
    *value = it->second;
    return true;
  }
  void Write(const std::u16string& name, const Variant& value) override {
    values[name] = value;
    order.push_back(name);
  }
};

// Lets the event loop run until pred holds or ms pass; whether it held.
inline bool waitFor(const std::function<bool()>& pred, int ms = 5000) {
  QElapsedTimer t;
  t.start();
  while (!pred()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// A dictionary file of the words given (empty flags, their phonetic keys).
inline void writeSmallDictionary(const fs::path& file, const std::vector<std::string>& words) {
  std::string text = "# Affixe\nSET ISO8859-1\n###" + std::to_string(words.size()) + "\n";
  for (const std::string& w : words) text += cp1252(w) + "//" + toUtf8(DoubleMetaphone(fromUtf8(w)).Primary) + "\n";
  text += "\r\n";
  writeBytes(file, text);
}

// A control with a site; counts its WordBookLoadEnd events.
struct ControlHarness {
  TestSite site;
  Ortholux control;
  int loadEnds = 0;
  std::vector<int32_t> events;
  ControlHarness() {
    control.setSite(&site);
    control.InitProperties();
    control.setEventSink([this](int32_t dispid, DispParams&) {
      events.push_back(dispid);
      if (dispid == kEventWordBookLoadEnd) ++loadEnds;
    });
  }
  ~ControlHarness() { control.setSite(nullptr); }
  bool loadLocal(const fs::path& dir, const std::string& name) {
    control.setWordBookPath(fromUtf8(dir.string()));
    control.setWordBookName(fromUtf8(name));
    return control.LoadWordbook(LokalWordBook);
  }
};

}  // namespace mv::spellcheck

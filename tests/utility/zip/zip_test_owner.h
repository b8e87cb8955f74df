// An owner for the tests of the zip classes that records every event it receives, and can act from
// inside one (to try a second operation while the first runs).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "utility/zip/qorzipowner.h"

namespace mv::testing {

class RecordingZipOwner : public QORZIPOWNER {
 public:
  struct Progress {
    std::string kind;
    std::string text;
    int64_t number = 0;
  };
  struct Message {
    int32_t number = 0;
    std::string text;
  };

  std::optional<platform::Usual> ONQORZIPPROGRESS(platform::Symbol kind, const std::string& text, int64_t number) override {
    progress.push_back({std::string(kind.name()), text, number});
    if (duringProgress) duringProgress();
    return progressAnswer;
  }
  std::optional<platform::Usual> ONQORZIPMESSAGE(int32_t number, const std::string& text) override {
    messages.push_back({number, text});
    if (duringMessage) duringMessage();
    return messageAnswer;
  }
  bool ONQORZIPDIRUPDATE() override {
    ++dirUpdates;
    return true;
  }

  // The texts of the messages with this number.
  std::vector<std::string> texts(int32_t number) const {
    std::vector<std::string> out;
    for (const Message& m : messages) {
      if (m.number == number) out.push_back(m.text);
    }
    return out;
  }
  std::vector<std::string> progressTexts(const std::string& kind) const {
    std::vector<std::string> out;
    for (const Progress& p : progress) {
      if (p.kind == kind) out.push_back(p.text);
    }
    return out;
  }

  std::vector<Progress> progress;
  std::vector<Message> messages;
  int dirUpdates = 0;
  std::function<void()> duringProgress;
  std::function<void()> duringMessage;
  std::optional<platform::Usual> progressAnswer = platform::Usual(false);
  std::optional<platform::Usual> messageAnswer = platform::Usual(false);
};

}  // namespace mv::testing

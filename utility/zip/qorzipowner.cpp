// Owners of archive objects and the engine callback (see qorzipowner.h).
#include "utility/zip/qorzipowner.h"

#include <mutex>
#include <unordered_map>

#include "platform/runtime/strings.h"

namespace mv {

namespace {

// Keeps one process-wide table from handle to owner and turns the zip engine's callback records
// into event calls on the owner found there. Owners enter the table in their constructor and leave
// it in their destructor, so the engine side carries just a number. Each access to the table takes
// the same mutex, and the lookup gives it back before the event runs. Whatever the event returns
// is reduced to the bool the engine receives.
std::mutex& registryLock() {
  static std::mutex lock;
  return lock;
}

std::unordered_map<uintptr_t, QORZIPOWNER*>& registry() {
  static std::unordered_map<uintptr_t, QORZIPOWNER*> owners;
  return owners;
}

// Call with registryLock held, as the counter has no lock of its own. Counting starts at 1, which
// leaves 0 free to mean no owner.
uintptr_t nextHandle() {
  static uintptr_t last = 0;
  return ++last;
}

// The answer of an event: its logic value, false for anything else.
bool answerOf(const std::optional<platform::Usual>& result) { return result && result->isLogic() && result->asLogic(); }

}  // namespace

QORZIPOWNER::QORZIPOWNER() {
  std::lock_guard<std::mutex> guard(registryLock());
  handle_ = nextHandle();
  registry()[handle_] = this;
}

QORZIPOWNER::~QORZIPOWNER() {
  std::lock_guard<std::mutex> guard(registryLock());
  registry().erase(handle_);
}

std::optional<platform::Usual> QORZIPOWNER::ONQORZIPPROGRESS(platform::Symbol, const std::string&, int64_t) {
  return std::nullopt;
}

std::optional<platform::Usual> QORZIPOWNER::ONQORZIPMESSAGE(int32_t, const std::string&) { return std::nullopt; }

bool QORZIPOWNER::ONQORZIPDIRUPDATE() { return false; }

QORZIPOWNER* zipOwnerOfHandle(uintptr_t handle) {
  std::lock_guard<std::mutex> guard(registryLock());
  const auto found = registry().find(handle);
  return found == registry().end() ? nullptr : found->second;
}

std::string QORSTRIPJUNKFROMSTRING(std::string text) {
  // "ab\r\n\r\n" keeps its first pair, since the loop ends after two; the empty test has to come
  // before back().
  for (int i = 0; i < 2 && !text.empty() && (text.back() == '\r' || text.back() == '\n'); ++i) text.pop_back();
  return text;
}

std::string QORREPLACEFORWARDSLASH(std::string text) {
  for (char& c : text) {
    if (c == '/') c = '\\';
  }
  return text;
}

bool QORZCALLBACK(const platform::zip::CallbackRecord& record) {
  namespace zip = platform::zip;
  if (record.ownerHandle == 0) return false;
  QORZIPOWNER* owner = zipOwnerOfHandle(record.ownerHandle);
  if (!owner) return false;
  auto progress = [&](const char* kind, const std::string& text, int64_t number) {
    return answerOf(owner->ONQORZIPPROGRESS(platform::Symbol(kind), text, number));
  };
  switch (record.action) {
    case zip::kActionNewFile:
      return progress("NEW", platform::RTRIM(QORREPLACEFORWARDSLASH(record.text)), record.number);
    case zip::kActionBytesDone:
      return progress("UPDATE", {}, record.number);
    case zip::kActionEnd:
      return progress("END", {}, 0);
    case zip::kActionMessage:
      // Line ends go first, so that blanks in front of them become trailing and are cut too: "a/b
      // \r\n" ends as "a\b".
      return answerOf(owner->ONQORZIPMESSAGE(
          record.messageNumber, platform::RTRIM(QORREPLACEFORWARDSLASH(QORSTRIPJUNKFROMSTRING(record.text)))));
    case zip::kActionTotalFiles:
      return progress("TOTALFILES", {}, record.number);
    case zip::kActionTotalSize:
      return progress("TOTALSIZE", {}, record.number);
    default:
      return false;
  }
}

}  // namespace mv

// QORZIPOWNER: the receiver of a zip archive object's events, and the engine callback QORZCALLBACK
// that turns the zip engine's reports into those events.
//
// A window or control that owns archive objects derives from QORZIPOWNER as well and overrides the
// events it wants. An event it does not override counts as a method it does not have: the archive
// object does not send it (the defaults answer nothing). Each owner has a handle of its own, which the
// archive object hands to the engine; the engine's callback finds the owner by it, so a callback for
// an owner that no longer exists reaches nobody.
//
// QORZCALLBACK answers the engine for one callback record: false when the handle is 0 or names no
// owner, for an unknown action, when the owner lacks the event, or when the event's answer is not a
// logic value; otherwise the event's answer (true asks the engine to stop). Actions:
//   1 ONQORZIPPROGRESS(#NEW, name with "/" as "\" and trailing blanks cut, size)
//   2 ONQORZIPPROGRESS(#UPDATE, "", bytes)      3 ONQORZIPPROGRESS(#END, "", 0)
//   4 ONQORZIPMESSAGE(number, text without up to two trailing line ends, "/" as "\", trailing blanks cut)
//   5 ONQORZIPPROGRESS(#TOTALFILES, "", count)  6 ONQORZIPPROGRESS(#TOTALSIZE, "", bytes)
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/runtime/symbol.h"
#include "platform/runtime/usual.h"
#include "platform/zip/engine.h"

namespace mv {

class QORZIPOWNER {
 public:
  QORZIPOWNER();
  virtual ~QORZIPOWNER();
  QORZIPOWNER(const QORZIPOWNER&) = delete;
  QORZIPOWNER& operator=(const QORZIPOWNER&) = delete;

  // The handle the engine carries for this owner; never 0.
  uintptr_t ZIPHANDLE() const { return handle_; }

  // kind: #NEW, #UPDATE, #END, #TOTALFILES or #TOTALSIZE.
  virtual std::optional<platform::Usual> ONQORZIPPROGRESS(platform::Symbol kind, const std::string& text, int64_t number);
  // number: 0 for the archive object's own messages, the engine's number for the engine's.
  virtual std::optional<platform::Usual> ONQORZIPMESSAGE(int32_t number, const std::string& text);
  // After every directory read; false: the owner has no such event.
  virtual bool ONQORZIPDIRUPDATE();

 private:
  uintptr_t handle_;
};

// The owner of a handle; null when no owner has it.
QORZIPOWNER* zipOwnerOfHandle(uintptr_t handle);

bool QORZCALLBACK(const platform::zip::CallbackRecord& record);

// Removes at most two trailing line ends (CR or LF, in any order).
std::string QORSTRIPJUNKFROMSTRING(std::string text);
// Every "/" replaced by "\".
std::string QORREPLACEFORWARDSLASH(std::string text);

}  // namespace mv

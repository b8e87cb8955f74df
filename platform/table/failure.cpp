// The handler stack behind raiseFailure. A handler is copied out of the stack before it runs, so a
// handler may itself install a scoped handler or raise a failure without deadlock.
#include "platform/table/failure.h"

#include <mutex>
#include <vector>

namespace mv::platform {
namespace {

std::mutex& stackMutex() {
  static std::mutex m;
  return m;
}

std::vector<ErrorHandler>& handlerStack() {
  static std::vector<ErrorHandler> stack;
  return stack;
}

}  // namespace

FailureAnswer raiseFailure(const Failure& failure) {
  ErrorHandler handler;
  {
    std::lock_guard<std::mutex> lock(stackMutex());
    if (handlerStack().empty()) return FailureAnswer::Fail;
    handler = handlerStack().back();
  }
  return handler ? handler(failure) : FailureAnswer::Fail;
}

Status raiseStatus(Failure failure) {
  raiseFailure(failure);
  return failure.toStatus();
}

ScopedErrorHandler::ScopedErrorHandler(ErrorHandler handler) {
  std::lock_guard<std::mutex> lock(stackMutex());
  handlerStack().push_back(std::move(handler));
}

ScopedErrorHandler::~ScopedErrorHandler() {
  std::lock_guard<std::mutex> lock(stackMutex());
  if (!handlerStack().empty()) handlerStack().pop_back();
}

}  // namespace mv::platform

// QORERROR and its recovery points (see qorerror.h).
#include "utility/qorerror.h"

namespace mv {

namespace {

thread_local int openPoints = 0;

// What travels from RAISE to the recovery point; never seen outside this file.
struct RaisedError {
  std::unique_ptr<QORERROR> error;
};

// Counts one open point for the life of one QORRECOVER call, also when it is left by the error.
class PointGuard {
 public:
  PointGuard() { ++openPoints; }
  ~PointGuard() { --openPoints; }
  PointGuard(const PointGuard&) = delete;
  PointGuard& operator=(const PointGuard&) = delete;
};

void callHandler(const QORERROR& error, const QORERROR::Handler& handler) {
  if (handler) {
    handler(error);
  } else {
    platform::raiseFailure(error.toFailure());
  }
}

}  // namespace

platform::Failure QORERROR::toFailure() const {
  platform::Failure f;
  f.osCode = OSCODE;
  f.subCode = SUBCODE;
  f.file = FILENAME;
  f.operation = FUNCSYM;
  f.description = DESCRIPTION;
  return f;
}

QORERROR& QORERROR::RAISE(const Handler& handler) {
  _BREAK();
  callHandler(*this, handler);
  return *this;
}

QORERROR& QORERROR::_RAISE(const Handler& handler) {
  callHandler(*this, handler);
  return *this;
}

QORERROR& QORERROR::_BREAK() {
  if (openPoints > 0) throw RaisedError{clone()};
  return *this;
}

bool recoveryPointOpen() { return openPoints > 0; }

std::unique_ptr<QORERROR> QORRECOVER(const std::function<void()>& body) {
  PointGuard guard;
  try {
    body();
  } catch (RaisedError& raised) {
    return std::move(raised.error);
  }
  return nullptr;
}

}  // namespace mv

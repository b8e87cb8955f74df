// QORERROR: the error object of the utility library, and the recovery points that receive it.
//
// A class of the library that reports a failure by raising fills in a QORERROR (or an object of a
// subclass, such as the zip error) and sends it one of three ways:
//  - RAISE: when a recovery point is open on the calling thread, the innermost one receives the error
//    and the code between them is left; otherwise the handler is called (the one passed, else the
//    process-wide handler in force, platform::ScopedErrorHandler, which the program's error handler
//    fills) and RAISE returns;
//  - _RAISE: always the handler, never a recovery point;
//  - _BREAK: the recovery point when one is open, otherwise nothing.
//
// A recovery point is QORRECOVER(body): a scope guard counts the open points of the thread, the error
// travels as a C++ exception from RAISE to the QORRECOVER that opened the point, and QORRECOVER catches
// it. So nothing thrown ever leaves the library: outside a recovery point RAISE does not throw. Code
// between the point and RAISE must release what it holds by its destructors, and no Qt event loop may
// lie between them (an error never crosses an event handler).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/table/failure.h"

namespace mv {

class QORERROR {
 public:
  virtual ~QORERROR() = default;

  // The fields of the runtime's error object.
  std::string DESCRIPTION;
  int GENCODE = 0;   // general code (the runtime's numbering)
  int SUBCODE = 0;   // code within the subsystem
  int OSCODE = 0;    // operating-system code (Windows numbering)
  int SEVERITY = 2;  // 1 warning, 2 error, 3 catastrophic
  std::string SUBSYSTEM;
  std::string FUNCSYM;   // the operation that failed
  std::string FILENAME;  // the file concerned, "" when none
  bool CANRETRY = false;

  using Handler = std::function<void(const QORERROR& error)>;

  QORERROR& RAISE(const Handler& handler = {});
  QORERROR& _RAISE(const Handler& handler = {});
  QORERROR& _BREAK();

  // A copy of the whole object, so that a recovery point receives a subclass as what it is. A subclass
  // with fields of its own overrides it.
  virtual std::unique_ptr<QORERROR> clone() const { return std::make_unique<QORERROR>(*this); }
  // The failure record the process-wide handler receives.
  platform::Failure toFailure() const;
};

// Runs body as a recovery point: gives the error that RAISE or _BREAK sent to it while body ran, or
// null when body ended normally. Points nest; the innermost receives.
std::unique_ptr<QORERROR> QORRECOVER(const std::function<void()>& body);
// True while a recovery point is open on the calling thread.
bool recoveryPointOpen();

}  // namespace mv

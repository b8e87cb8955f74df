// The handler stack: innermost handler answers, the previous one is back after the scope.
#include "platform/table/failure.h"

#include <gtest/gtest.h>

#include <vector>

namespace mv::platform {
namespace {

Failure lockFailure() {
  Failure f;
  f.osCode = kOsLockViolation;
  f.subCode = kSubLockFailed;
  f.file = "Schueler.dbf";
  f.operation = "RLOCK";
  f.description = "Datensatz gesperrt";
  f.kind = FailureKind::Lock;
  return f;
}

TEST(Failure, WithoutHandlerTheFailureIsOnlyReturned) {
  EXPECT_EQ(raiseFailure(lockFailure()), FailureAnswer::Fail);
  Status s = raiseStatus(lockFailure());
  EXPECT_FALSE(s.isOk());
  EXPECT_EQ(s.osCode(), kOsLockViolation);
  EXPECT_EQ(s.subCode(), kSubLockFailed);
  EXPECT_EQ(s.message(), "Datensatz gesperrt");
}

TEST(Failure, InnermostHandlerAnswersAndOuterComesBack) {
  std::vector<std::string> seen;
  ScopedErrorHandler outer([&](const Failure& f) {
    seen.push_back("outer:" + f.operation);
    return FailureAnswer::Fail;
  });
  {
    ScopedErrorHandler inner([&](const Failure& f) {
      seen.push_back(std::string("inner:") + (f.quiet() ? "quiet" : "loud"));
      return FailureAnswer::Retry;
    });
    EXPECT_EQ(raiseFailure(lockFailure()), FailureAnswer::Retry);
  }
  EXPECT_EQ(raiseFailure(lockFailure()), FailureAnswer::Fail);
  EXPECT_EQ(seen, (std::vector<std::string>{"inner:quiet", "outer:RLOCK"}));
}

TEST(Failure, HandlerMayRaiseItself) {
  int depth = 0;
  ScopedErrorHandler h([&](const Failure& f) {
    if (++depth < 3) raiseFailure(f);
    return FailureAnswer::Fail;
  });
  raiseFailure(lockFailure());
  EXPECT_EQ(depth, 3);
}

}  // namespace
}  // namespace mv::platform

// QORERROR: raising into a recovery point, to the handler passed, to the process-wide handler, and the
// three ways of delivery side by side.
#include "utility/qorerror.h"

#include <gtest/gtest.h>

namespace mv {
namespace {

// Checks where a raised error ends up, which depends on whether a QORRECOVER body is running and
// on which raise method is called. sample() builds one filled error, so the values that arrive at
// the far end can be traced back to it. Inside a recovery point a raise leaves the body and comes
// back as QORRECOVER's return value. Outside one, a handler gets the error and control returns to
// the caller. _RAISE goes to the handler even within a recovery point.
QORERROR sample() {
  QORERROR e;
  e.DESCRIPTION = "Das Archiv ist beschädigt.";
  e.SUBCODE = 10203;
  e.OSCODE = 2;
  e.FUNCSYM = "UPDATECONTENTS";
  e.FILENAME = "backup.zip";
  return e;
}

// A subclass arrives at the recovery point as what it is.
class ZIPERROR : public QORERROR {
 public:
  std::string ARCHIVE = "a.zip";
  // Copies through the derived type, so a clone taken through a QORERROR reference keeps ARCHIVE.
  // A further subclass needs its own override, or its clone is cut down to a ZIPERROR.
  std::unique_ptr<QORERROR> clone() const override { return std::make_unique<ZIPERROR>(*this); }
};

TEST(QorError, RecoveryPointReceivesRaiseAndBreakAndNeverTheHandler) {
  int handled = 0;
  bool after = false;
  std::unique_ptr<QORERROR> caught = QORRECOVER([&] {
    EXPECT_TRUE(recoveryPointOpen());
    sample().RAISE([&](const QORERROR&) { ++handled; });
    after = true;
  });
  ASSERT_TRUE(caught);
  EXPECT_EQ(caught->SUBCODE, 10203);
  EXPECT_EQ(handled, 0) << "inside a recovery point the handler is never called";
  EXPECT_FALSE(after) << "the code after RAISE does not run";
  EXPECT_FALSE(recoveryPointOpen());

  caught = QORRECOVER([] { QORERROR()._BREAK(); });
  EXPECT_TRUE(caught);
  EXPECT_FALSE(QORRECOVER([] {})) << "a body that raises nothing gives nothing";

  caught = QORRECOVER([] { ZIPERROR().RAISE(); });
  // ASSERT instead of EXPECT, because the static_cast below is valid only once the dynamic type is
  // confirmed.
  ASSERT_NE(dynamic_cast<ZIPERROR*>(caught.get()), nullptr);
  EXPECT_EQ(static_cast<ZIPERROR&>(*caught).ARCHIVE, "a.zip");
}

TEST(QorError, NestedPointsTheInnermostReceives) {
  int outerReached = 0;
  std::unique_ptr<QORERROR> outer = QORRECOVER([&] {
    std::unique_ptr<QORERROR> inner = QORRECOVER([] { sample().RAISE(); });
    EXPECT_TRUE(inner);
    ++outerReached;
  });
  EXPECT_FALSE(outer);
  EXPECT_EQ(outerReached, 1);
}

TEST(QorError, OutsideAPointTheHandlerIsCalledAndControlComesBack) {
  std::vector<platform::Failure> installed;
  platform::ScopedErrorHandler scope([&](const platform::Failure& f) {
    installed.push_back(f);
    return platform::FailureAnswer::Fail;
  });
  QORERROR e = sample();
  EXPECT_EQ(&e.RAISE(), &e) << "RAISE returns the error object";
  ASSERT_EQ(installed.size(), 1u) << "without a handler of its own the installed one is called once";
  EXPECT_EQ(installed[0].description, "Das Archiv ist beschädigt.");
  EXPECT_EQ(installed[0].osCode, 2);
  EXPECT_EQ(installed[0].subCode, 10203);
  EXPECT_EQ(installed[0].operation, "UPDATECONTENTS");
  EXPECT_EQ(installed[0].file, "backup.zip");

  int passed = 0;
  // Adding OSCODE instead of counting checks two things at once: 2 means one call with the right
  // object, while two calls would give 4.
  e.RAISE([&](const QORERROR& got) { passed += got.OSCODE; });
  EXPECT_EQ(passed, 2) << "a handler passed wins over the installed one";
  EXPECT_EQ(installed.size(), 1u);

  EXPECT_EQ(&e._BREAK(), &e) << "_BREAK outside a recovery point does nothing";
  EXPECT_EQ(installed.size(), 1u);
}

TEST(QorError, UnderscoreRaiseCallsTheHandlerEvenInsideAPoint) {
  int handled = 0;
  bool after = false;
  std::unique_ptr<QORERROR> caught = QORRECOVER([&] {
    sample()._RAISE([&](const QORERROR&) { ++handled; });
    after = true;
  });
  EXPECT_FALSE(caught) << "the recovery point is not entered";
  EXPECT_EQ(handled, 1);
  EXPECT_TRUE(after);
}

}  // namespace
}  // namespace mv

// The settings store: missing keys, replacement, release of object values.
#include "core/settings/globals.h"

#include <gtest/gtest.h>

#include <memory>

namespace mv {

using platform::Symbol;
using platform::Usual;

namespace {

// An object that counts how often an instance is destroyed.
class Counted : public platform::UsualObject {
 public:
  explicit Counted(int* released) : released_(released) {}
  ~Counted() override { ++*released_; }
  std::string_view className() const override { return "COUNTED"; }

 private:
  int* released_;
};

class GlobalsTest : public ::testing::Test {
 protected:
  void SetUp() override { AXITGLOBAL(); }
  void TearDown() override { AXITGLOBAL(); }
};

TEST_F(GlobalsTest, MissingKeyIsNilAndTypedReadersDefault) {
  Symbol k("NOCH_NIE_GESETZT");
  EXPECT_TRUE(GETGLOBAL(k).isNil());
  EXPECT_EQ(globalString(k), "");
  EXPECT_FALSE(globalLogic(k));
  EXPECT_EQ(globalInteger(k), 0);
  // A value of another kind reads as the default of the asked kind.
  SETGLOBAL(k, 12);
  EXPECT_EQ(globalString(k), "");
  EXPECT_EQ(globalInteger(k), 12);
}

TEST_F(GlobalsTest, SetReturnsValueReplacesAndKeysIgnoreCase) {
  Usual r = SETGLOBAL(key::CDATPFAD, "/daten/");
  EXPECT_EQ(r.asString(), "/daten/");
  EXPECT_EQ(ADDGLOBAL(Symbol("cdatpfad"), "/neu/").asString(), "/neu/");
  EXPECT_EQ(globalString(key::CDATPFAD), "/neu/");
  EXPECT_EQ(globalKeys().size(), 1u);
}

TEST_F(GlobalsTest, ObjectsAreReleasedOnceOnReplaceAndOnExit) {
  int first = 0, second = 0, third = 0;
  SETGLOBAL(key::EDITFONT, platform::ObjectRef(std::make_shared<Counted>(&first)));
  SETGLOBAL(key::EDITFONT, platform::ObjectRef(std::make_shared<Counted>(&second)));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  // An object also referenced from an array in the store lives until the last reference goes.
  auto shared = platform::ObjectRef(std::make_shared<Counted>(&third));
  SETGLOBAL(key::BRUSHFOCUS, shared);
  SETGLOBAL(key::AIDTEXTE, Usual::makeArray({Usual(shared)}));
  shared.reset();
  SETGLOBAL(key::BRUSHFOCUS, Usual());
  EXPECT_EQ(third, 0);
  AXITGLOBAL();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(third, 1);
  EXPECT_TRUE(globalKeys().empty());
  AXITGLOBAL();  // a second exit on an empty store does nothing
  EXPECT_EQ(second, 1);
}

// A destructor that reads the store must not deadlock (values are dropped outside the lock).
class ReadsStoreOnRelease : public platform::UsualObject {
 public:
  ~ReadsStoreOnRelease() override { seen = globalString(key::XQPRGNAME); }
  std::string_view className() const override { return "READER"; }
  static inline std::string seen;
};

TEST_F(GlobalsTest, DestructorMayUseStore) {
  SETGLOBAL(key::XQPRGNAME, "Merovista");
  SETGLOBAL(key::OSHELL, platform::ObjectRef(std::make_shared<ReadsStoreOnRelease>()));
  SETGLOBAL(key::OSHELL, Usual());
  EXPECT_EQ(ReadsStoreOnRelease::seen, "Merovista");
  SETGLOBAL(key::OSHELL, platform::ObjectRef(std::make_shared<ReadsStoreOnRelease>()));
  AXITGLOBAL();
  EXPECT_EQ(ReadsStoreOnRelease::seen, "");
}

}  // namespace
}  // namespace mv

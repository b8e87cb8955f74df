// The structure check and the order of keys: an index built in byte order (or by an older version)
// is rebuilt in the German order without a word to the user, and then left alone.
#include "check_fixture.h"
#include "platform/table/table_settings.h"

namespace mv::testing {
namespace {

using CollationCheck = CheckTest;

TEST_F(CollationCheck, AnIndexInByteOrderIsRebuiltInGermanOrderAndThenLeftAlone) {
  const Symbol klassen("DBKLASSEN");
  platform::setKeyCollation(platform::CdxCollation::Machine);
  ASSERT_TRUE(DBCHECK(data("Klassen.dbf"), klassen).created);
  platform::setKeyCollation(platform::CdxCollation::German);
  auto collations = [&] {
    std::vector<platform::CdxCollation> out;
    DBSERVER db(data("Klassen.dbf"), true);
    auto list = db.orders()->list();
    if (list)
      for (const platform::OrderInfo& o : *list)
        if (o.keyType == platform::CdxKeyType::Character) out.push_back(o.collation);
    return out;
  };
  const auto before = collations();
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(std::count(before.begin(), before.end(), platform::CdxCollation::Machine),
            static_cast<std::ptrdiff_t>(before.size()));

  const CheckReport r = DBCHECK(data("Klassen.dbf"), klassen);
  EXPECT_TRUE(r.reindexed);
  EXPECT_FALSE(r.failed || r.upgraded || r.created || r.inUse);
  EXPECT_TRUE(boxes().shown().empty());
  const auto after = collations();
  EXPECT_EQ(after.size(), before.size());
  EXPECT_EQ(std::count(after.begin(), after.end(), platform::CdxCollation::German),
            static_cast<std::ptrdiff_t>(after.size()));
  expectOrdersAsDeclared(data("Klassen.cdx"), klassen);
  EXPECT_FALSE(DBCHECK(data("Klassen.dbf"), klassen).reindexed);
  platform::setKeyCollation(platform::CdxCollation::Machine);
}

}  // namespace
}  // namespace mv::testing

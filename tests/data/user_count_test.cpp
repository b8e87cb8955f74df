// The count of workstations registered on the data folder.
#include "data/user_count.h"

#include "lookup_fixture.h"
#include "tests/support/registrations.h"

namespace mv {

using platform::Usual;

namespace {

using testing::Row;

class UserCount : public testing::LookupTree {
 protected:
  std::string users() const { return file("001/MerovistaUser.dbf"); }
  void users(const std::vector<Row>& rows) {
    plain(users(), {{"USER", 'C', 100, 0}, {"CHECKED_IN", 'L', 1, 0}, {"PFAD", 'C', 500, 0}}, rows);
  }
  static Row user(const std::string& pfad, bool in) {
    return {{"USER", Usual("x")}, {"PFAD", Usual(pfad)}, {"CHECKED_IN", Usual(in)}};
  }
};

TEST_F(UserCount, NoUserTableMeansNoUsers) { EXPECT_EQ(GETUSERANZAHL(), 0); }

TEST_F(UserCount, CountsCheckedInUsersOfThisDataFolderOnly) {
  const std::string data = dir("001/MRVDaten");
  std::string lower = platform::LOWER(data);
  std::string windowsForm = data;
  std::replace(windowsForm.begin(), windowsForm.end(), '/', '\\');
  users({user("  " + data + "  ", true),            // padded
         user(lower, true),                         // other case
         user(windowsForm, true),                   // other separator
         user(data, false),                         // logged out
         user(dir("001/2024_25-1. Halbjahr"), true),  // another report period
         {{"PFAD", Usual(data)}, {"CHECKED_IN", Usual(true)}, {"*", Usual(true)}}});  // deleted
  // Nobody runs: every registration is stale.
  EXPECT_EQ(GETUSERANZAHL(), 0);
  {
    const auto running = testing::holdRegistrations(users());
    EXPECT_EQ(GETUSERANZAHL(), 3);
    EXPECT_EQ(GETUSERANZAHLPFAD(lower), 3);
    EXPECT_EQ(GETUSERANZAHLPFAD(dir("001/2024_25-1. Halbjahr")), 1);
    EXPECT_EQ(liveUsersOn(data), 1);  // one user name
  }
  EXPECT_EQ(GETUSERANZAHL(), 0);  // the programs ended without signing off
}

}  // namespace
}  // namespace mv

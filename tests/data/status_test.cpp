// The setup status table "Status.dbf": declared with its four flags and the order "NR" on the record
// number, openable as DBSTATUS in the data folder, and left alone by the registry of checked tables.
#include <gtest/gtest.h>

#include "data/order_port.h"
#include "data/tables.h"
#include "data_fixture.h"

namespace mv {
namespace {

using platform::DBSERVER;
using platform::Symbol;
using testing::SchoolTree;

using StatusTable = SchoolTree;

TEST_F(StatusTable, DeclaresFourFlagsAndTheRecordNumberOrder) {
  const FieldDesc fields = DBSTATUS_VO::fieldDesc();
  const char* names[] = {"ABSCHNITT", "NOTENART", "FAECHER", "FORMULAR"};
  const char* captions[] = {"Abschnitt", "Notenart", "Faecher", "Formular"};
  ASSERT_EQ(fields.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(fields[i].fieldName, names[i]);
    EXPECT_EQ(fields[i].spec->className(), std::string("DBSTATUS_VO_") + names[i]);
    EXPECT_EQ(fields[i].spec->type(), 'L');
    EXPECT_EQ(fields[i].spec->length(), 1);
    EXPECT_EQ(fields[i].spec->decimals(), 0);
    EXPECT_EQ(fields[i].spec->label().caption, captions[i]);
    EXPECT_EQ(fields[i].spec->PICTURE(), "");
  }
  const IndexList indexes = DBSTATUS_VO::indexList();
  ASSERT_EQ(indexes.size(), 1u);
  EXPECT_EQ(indexes[0].file, "STATUS.CDX");
  EXPECT_EQ(indexes[0].orders, (std::vector<OrderDeclRow>{{"NR", true, true, "recno()", ""}}));
  // Nothing checks or creates it: it is not among the checked tables.
  EXPECT_EQ(findTableClass(Symbol("DBSTATUS")), nullptr);
}

TEST_F(StatusTable, OrderNrListsTheRecordsInTheirPhysicalOrder) {
  const std::string path = dir("001/MRVDaten") + "Status.dbf";
  ASSERT_TRUE(createDeclaredTable(DBSTATUS_VO::declaration(), path));
  {
    DBSERVER t(path, true, false);
    for (bool flag : {true, false, true}) {
      ASSERT_TRUE(t.APPEND());
      ASSERT_TRUE(t.FIELDPUT("NOTENART", platform::Usual(flag)));
    }
  }
  DBSTATUS status;  // the data folder's "Status.dbf"
  ASSERT_TRUE(status.USED());
  EXPECT_EQ(status.CONCURRENCYCONTROL(), 0);
  ASSERT_TRUE(status.SETORDER("NR"));
  std::vector<int64_t> order;
  std::vector<bool> flags;
  for (status.GOTOP(); !status.EOF(); status.SKIP()) {
    order.push_back(status.RECNO());
    flags.push_back(status.NOTENART());
  }
  EXPECT_EQ(order, (std::vector<int64_t>{1, 2, 3}));
  EXPECT_EQ(flags, (std::vector<bool>{true, false, true}));
  EXPECT_FALSE(status.ABSCHNITT());
}

}  // namespace
}  // namespace mv

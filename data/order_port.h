// The one place where the declarations talk to the table engine about orders: opening an index file on
// a server (SETINDEX), selecting the controlling order by number (SETORDER), creating an order
// (ORDCONDSET + ORDCREATE) and reading an order's description back (ORDINFO). Everything else in data/
// works on the declared data (IndexDecl) and calls these.
//
// The engine port is the table server's order API; an order's stored description is read back from the
// compound index file (platform/table/cdx_bag.h). Tests install a recording port to watch the opening
// algorithm's decisions.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/declaration.h"
#include "platform/runtime/status.h"
#include "platform/table/dbserver.h"

namespace mv {

// One declared order, flattened out of INDEXLIST.
struct IndexDecl {
  std::string bag;       // index file name as declared
  std::string tag;       // order name as declared
  std::string key;       // key expression, exactly as declared
  std::string forCond;   // FOR condition, "" for none
  bool unique = false;
  bool descending = false;
  friend bool operator==(const IndexDecl&, const IndexDecl&) = default;
};

// The orders of an index list in list order (unique = not "duplicates allowed", descending = not
// "ascending").
std::vector<IndexDecl> flattenIndexList(const IndexList& list);

// An order as the engine reports it.
struct StoredOrder {
  std::string name;  // as stored (upper case, at most 10 characters in a compound index)
  std::string key;
  std::string forCond;
  bool unique = false;
  bool descending = false;
  int keyLength = 0;  // bytes of a key: the text's length, 8 for numbers and dates
};

// Order names are kept to their first 10 characters by the compound index format; lookups cut the same
// way, so "NKK_SCHUELER" and "NKK_Schuel" name one order.
std::string storedOrderName(std::string_view name);

class OrderPort {
 public:
  virtual ~OrderPort() = default;
  // Opens the index file at bagPath as an index of server; true when it opened.
  virtual bool setIndex(platform::DBSERVER& server, const std::string& bagPath) = 0;
  // Makes order number `number` (1 = first order of the opened index files) the controlling order.
  virtual bool setOrder(platform::DBSERVER& server, int number) = 0;
  // Creates the order `order` in the index file bagPath (created when missing; an order of the same
  // name there is replaced, the others stay) over every record of server, which must be open.
  virtual platform::Status createOrder(platform::DBSERVER& server, const std::string& bagPath,
                                       const IndexDecl& order) = 0;
  // The order of that name (any case) in the index file bagPath.
  virtual platform::Result<StoredOrder> orderInfo(const std::string& bagPath, const std::string& name) = 0;
  // The names of the orders in bagPath.
  virtual platform::Result<std::vector<std::string>> orderNames(const std::string& bagPath) = 0;
};

// The port in use: the engine port unless a test installed another.
OrderPort& orderPort();
// The engine port itself.
OrderPort& engineOrderPort();
// Installs port (nullptr: back to the engine port); returns the one in use before. The caller keeps
// ownership and keeps the port alive while it is installed.
OrderPort* setOrderPort(OrderPort* port);

// Creates the table files of a declaration at path: the table (with its memo file when a field is M)
// from FIELDDESC, replacing a file of that name, and, when INDEXLIST declares orders, the table's own
// compound index (base name of path, ".cdx") holding every declared order of every row, in list
// order. This is how the structure check builds a missing table.
platform::Status createDeclaredTable(const DeclarationInfo& info, const std::string& path);

}  // namespace mv

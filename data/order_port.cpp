// The engine port of the order calls: the table server's order API (SETINDEX, SETORDER, ORDCONDSET,
// ORDCREATE); the stored description of an order is read back from the compound index file itself.
#include "data/order_port.h"

#include <algorithm>
#include <cctype>

#include "data/file_spec.h"
#include "platform/table/cdx_bag.h"
#include "platform/table/file_io.h"
#include "platform/table/order_list.h"

namespace mv {

using platform::CdxBag;
using platform::DBSERVER;
using platform::Result;
using platform::Status;

std::vector<IndexDecl> flattenIndexList(const IndexList& list) {
  std::vector<IndexDecl> out;
  for (const IndexListRow& row : list)
    for (const OrderDeclRow& o : row.orders)
      out.push_back(IndexDecl{row.file, o.name, o.key, o.forCondition, !o.duplicatesAllowed, !o.ascending});
  return out;
}

std::string storedOrderName(std::string_view name) {
  std::string s(name.substr(0, std::min<size_t>(name.size(), 10)));
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

namespace {

Status keyFailure(const IndexDecl& order, const std::string& why) {
  return Status::error("Der Index " + order.tag + " (" + order.key + ") kann nicht angelegt werden: " + why);
}

class EnginePort final : public OrderPort {
 public:
  bool setIndex(DBSERVER& server, const std::string& bagPath) override { return server.SETINDEX(bagPath); }
  bool setOrder(DBSERVER& server, int number) override { return server.SETORDER(number); }

  Status createOrder(DBSERVER& server, const std::string& bagPath, const IndexDecl& order) override {
    if (!server.USED()) return keyFailure(order, "die Tabelle ist nicht geöffnet.");
    platform::OrderCondition condition;
    condition.forExpr = order.forCond;
    condition.descending = order.descending;
    server.ORDCONDSET(std::move(condition));
    if (!server.ORDCREATE(bagPath, storedOrderName(order.tag), order.key, order.unique))
      return keyFailure(order, server.STATUS().message());
    return Status::ok();
  }

  Result<StoredOrder> orderInfo(const std::string& bagPath, const std::string& name) override {
    auto bag = CdxBag::open(platform::resolvePath(bagPath), false);
    if (!bag) return bag.status();
    auto info = (*bag)->tagInfo(storedOrderName(name));
    if (!info) return info.status();
    return StoredOrder{info->name, info->keyExpr, info->forExpr, info->unique, info->descending, info->keyLen};
  }

  Result<std::vector<std::string>> orderNames(const std::string& bagPath) override {
    auto bag = CdxBag::open(platform::resolvePath(bagPath), false);
    if (!bag) return bag.status();
    return (*bag)->tags();
  }
};

OrderPort*& installedPort() {
  static OrderPort* port = nullptr;
  return port;
}

}  // namespace

OrderPort& engineOrderPort() {
  static EnginePort port;
  return port;
}

OrderPort& orderPort() {
  OrderPort* p = installedPort();
  return p ? *p : engineOrderPort();
}

OrderPort* setOrderPort(OrderPort* port) {
  OrderPort* before = installedPort();
  installedPort() = port;
  return before;
}

Status createDeclaredTable(const DeclarationInfo& info, const std::string& path) {
  Status made = DBSERVER::DBCREATE(path, declaredStruct(info.fieldDesc()), info.driver);
  if (!made) return made;
  std::vector<IndexDecl> orders = flattenIndexList(info.indexList());
  if (orders.empty()) return Status::ok();
  FileSpec table = FileSpec::of(path);
  std::string bagPath = table.drive + table.folder + table.name + ".cdx";
  // The declared orders replace whatever index the file had.
  std::string oldBag = platform::resolvePath(bagPath);
  if (platform::exactFileExists(oldBag) && !platform::removeFile(oldBag))
    return Status::error("Die Indexdatei " + oldBag + " kann nicht gelöscht werden.");
  DBSERVER server(path, false, false);
  if (!server.USED()) return server.STATUS();
  for (const IndexDecl& order : orders) {
    Status s = orderPort().createOrder(server, bagPath, order);
    if (!s) return s;
  }
  return server.CLOSE();
}

}  // namespace mv

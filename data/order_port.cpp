// The engine port of the order calls: orders are built into compound index files through CdxBag from
// keys evaluated over the table's records; setIndex/setOrder wait for the server's order API.
#include "data/order_port.h"

#include <algorithm>
#include <cctype>

#include "data/file_spec.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/expression.h"
#include "platform/table/cdx_bag.h"
#include "platform/table/cdx_key.h"
#include "platform/table/file_io.h"

namespace mv {

using platform::CdxBag;
using platform::CdxKeyList;
using platform::CdxKeyType;
using platform::CdxTagInfo;
using platform::DBSERVER;
using platform::Expression;
using platform::Result;
using platform::Status;
using platform::UsualRecord;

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

// A record of empty values in the table's layout: the key's type and length come from evaluating the
// key expression on it, as for an empty table.
UsualRecord blankRecord(const DBSERVER& server) {
  UsualRecord rec;
  for (const platform::FieldStruct& f : server.DBSTRUCT()) {
    switch (f.type) {
      case 'N': case 'F':
        rec.addField(f.name, f.decimals > 0 ? Usual(0.0) : Usual(0));
        break;
      case 'D': rec.addField(f.name, Usual(Date())); break;
      case 'L': rec.addField(f.name, Usual(false)); break;
      case 'M': rec.addField(f.name, Usual(std::string())); break;
      default: rec.addField(f.name, Usual(std::string(static_cast<size_t>(f.length), ' '))); break;
    }
  }
  return rec;
}

Status keyFailure(const IndexDecl& order, const std::string& why) {
  return Status::error("Der Index " + order.tag + " (" + order.key + ") kann nicht angelegt werden: " + why);
}

class EnginePort final : public OrderPort {
 public:
  bool setIndex(DBSERVER&, const std::string&) override { return false; }
  bool setOrder(DBSERVER&, int) override { return false; }

  Status createOrder(DBSERVER& server, const std::string& bagPath, const IndexDecl& order) override {
    if (!server.USED()) return keyFailure(order, "die Tabelle ist nicht geöffnet.");
    auto key = Expression::compile(order.key, &server);
    if (!key) return keyFailure(order, key.status().message());
    std::optional<Expression> cond;
    if (!order.forCond.empty()) {
      auto c = Expression::compile(order.forCond, &server);
      if (!c) return keyFailure(order, c.status().message());
      cond = std::move(c.value());
    }
    auto sample = key->evaluate(blankRecord(server));
    if (!sample) return keyFailure(order, sample.status().message());
    CdxTagInfo spec;
    spec.name = storedOrderName(order.tag);
    spec.keyExpr = order.key;
    spec.forExpr = order.forCond;
    spec.unique = order.unique;
    spec.descending = order.descending;
    if (sample->isNumber()) {
      spec.keyType = CdxKeyType::Numeric;
      spec.keyLen = platform::kCdxNumericKeyLen;
    } else if (sample->isDate()) {
      spec.keyType = CdxKeyType::Date;
      spec.keyLen = platform::kCdxNumericKeyLen;
    } else if (sample->isString()) {
      spec.keyType = CdxKeyType::Character;
      spec.keyLen = static_cast<int>(platform::utf8ToCp1252(sample->asString()).size());
    } else {
      return keyFailure(order, "der Schlüssel ist weder Text noch Zahl noch Datum.");
    }
    CdxKeyList keys(spec.keyLen);
    Status walk = server.records().forEach([&](uint32_t recno, const platform::ExprRecord& rec) -> Status {
      if (cond) {
        auto take = cond->evaluateCondition(rec);
        if (!take) return take.status();
        if (!*take) return Status::ok();
      }
      auto value = key->evaluate(rec);
      if (!value) return value.status();
      if (spec.keyType == CdxKeyType::Character)
        keys.add(platform::cdxCharKey(platform::utf8ToCp1252(value->asString()), spec.keyLen), recno);
      else if (spec.keyType == CdxKeyType::Date)
        keys.add(platform::cdxDateKey(value->asDate()), recno);
      else
        keys.add(platform::cdxNumKey(value->asFloat()), recno);
      return Status::ok();
    });
    if (!walk) return keyFailure(order, walk.message());
    auto bag = openOrCreate(bagPath);
    if (!bag) return bag.status();
    return (*bag)->createTag(spec, keys);
  }

  Result<StoredOrder> orderInfo(const std::string& bagPath, const std::string& name) override {
    auto bag = CdxBag::open(platform::resolveNoCase(bagPath), false);
    if (!bag) return bag.status();
    auto info = (*bag)->tagInfo(storedOrderName(name));
    if (!info) return info.status();
    return StoredOrder{info->name, info->keyExpr, info->forExpr, info->unique, info->descending, info->keyLen};
  }

  Result<std::vector<std::string>> orderNames(const std::string& bagPath) override {
    auto bag = CdxBag::open(platform::resolveNoCase(bagPath), false);
    if (!bag) return bag.status();
    return (*bag)->tags();
  }

 private:
  static Result<std::unique_ptr<CdxBag>> openOrCreate(const std::string& bagPath) {
    std::string found = platform::resolveNoCase(bagPath);
    if (platform::fileExists(found)) return CdxBag::open(found, false);
    return CdxBag::create(platform::nativePath(bagPath), false);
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
  std::string oldBag = platform::resolveNoCase(bagPath);
  if (platform::fileExists(oldBag) && !platform::removeFile(oldBag))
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

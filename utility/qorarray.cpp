#include "utility/qorarray.h"

#include <algorithm>
#include <utility>

#include "platform/table/failure.h"

namespace mv {

using platform::ArrayRef;
using platform::Status;
using platform::Usual;

QORARRAY::QORARRAY() { emptyState(); }

QORARRAY::QORARRAY(const Usual& contents) {
  emptyState();
  CONTENTS(contents);
}

void QORARRAY::emptyState() {
  contents_ = std::make_shared<platform::UsualArray>();
  position_ = 0;
  size_ = 0;
  eof_ = true;
  bof_ = true;
}

Status QORARRAY::overflow(const char* operation) const {
  platform::Failure f;
  f.operation = operation;
  f.description = "Numerischer Überlauf: eine Liste fasst höchstens 65535 Elemente";
  return platform::raiseStatus(std::move(f));
}

Usual QORARRAY::at(size_t index) const {
  if (index < 1 || index > contents_->size()) return Usual();
  return (*contents_)[index - 1];
}

bool QORARRAY::CLEAR() {
  emptyState();
  return true;
}

bool QORARRAY::ZAP() { return CLEAR(); }

Status QORARRAY::ADD(Usual value) {
  if (size_ >= kMaxElements) return overflow("ADD");
  contents_->push_back(std::move(value));
  ++size_;
  if (position_ == 0) position_ = 1;
  eof_ = false;
  bof_ = false;
  return Status::ok();
}

Status QORARRAY::APPEND() { return ADD(Usual()); }

Status QORARRAY::INS(Usual value) { return INS(std::move(value), static_cast<int64_t>(position_)); }

Status QORARRAY::INS(Usual value, int64_t position) {
  if (size_ >= kMaxElements) return overflow("INS");
  const size_t remembered = position_;
  const size_t newSize = size_ + 1;
  const size_t at = static_cast<size_t>(std::clamp<int64_t>(position, 1, static_cast<int64_t>(newSize)));
  contents_->resize(size_);
  contents_->insert(contents_->begin() + static_cast<std::ptrdiff_t>(at - 1), std::move(value));
  size_ = newSize;
  position_ = remembered == 0 ? 1 : remembered;
  return Status::ok();
}

Status QORARRAY::INSERT(Usual value) { return INS(std::move(value)); }

Status QORARRAY::INSERT(Usual value, int64_t position) { return INS(std::move(value), position); }

ArrayRef QORARRAY::CONTENTS() const { return contents_; }

Status QORARRAY::CONTENTS(const Usual& contents) {
  if (!contents.isArray() || !contents.asArray()) return Status::ok();
  const ArrayRef array = contents.asArray();
  if (array->size() > kMaxElements) return overflow("CONTENTS");
  contents_ = array;
  size_ = array->size();
  position_ = 1;
  eof_ = false;
  return Status::ok();
}

Status QORARRAY::CONTENTS(const QORARRAY& other) { return CONTENTS(Usual(other.CONTENTS())); }

Usual QORARRAY::FILLUSING(const Usual& contents) {
  const ArrayRef former = CONTENTS();
  if (contents.isArray()) CONTENTS(contents);
  return Usual(former);
}

Usual QORARRAY::CURRENT() const {
  if (EMPTY()) return Usual();
  return at(position_);
}

Usual QORARRAY::CURRENT(Usual value) {
  if (EMPTY()) return Usual();
  Usual former = at(position_);
  if (position_ >= 1 && position_ <= contents_->size()) (*contents_)[position_ - 1] = std::move(value);
  return former;
}

Usual QORARRAY::GET(int64_t position) {
  if (!GOTO(position)) return Usual();
  return CURRENT();
}

Usual QORARRAY::ITEM(int64_t position) { return GET(position); }

Usual QORARRAY::PUT(int64_t position, Usual value) {
  GOTO(position);
  CURRENT(value);
  return value;
}

Usual QORARRAY::SET(Usual value, int64_t position) { return PUT(position, std::move(value)); }

Usual QORARRAY::ITEM(Usual value, int64_t position) { return PUT(position, std::move(value)); }

Usual QORARRAY::REPLACE(Usual value, int64_t position) {
  if (!GOTO(position)) return Usual();
  Usual former = CURRENT();
  CURRENT(std::move(value));
  return former;
}

Usual QORARRAY::DEL(int64_t position) {
  const size_t remembered = position_;
  Usual deleted;
  if (GOTO(position)) deleted = DELETECURRENT();
  position_ = std::min(remembered, size_);
  return deleted;
}

Usual QORARRAY::DELETE(int64_t position) { return DEL(position); }

Usual QORARRAY::DELETECURRENT() {
  if (EMPTY()) return Usual();
  Usual deleted = CURRENT();
  --size_;
  if (position_ >= 1 && position_ <= contents_->size()) {
    contents_->erase(contents_->begin() + static_cast<std::ptrdiff_t>(position_ - 1));
  }
  contents_->resize(size_);
  if (size_ == 0) PASTBOTTOM();
  position_ = std::min(position_, size_);
  eof_ = size_ == 0;
  return deleted;
}

bool QORARRAY::GOTO(int64_t position) {
  if (position == 0) {
    eof_ = false;
    return true;
  }
  if (position < 0 || static_cast<size_t>(position) > size_) return false;
  position_ = static_cast<size_t>(position);
  eof_ = false;
  return true;
}

bool QORARRAY::GOTOP() {
  if (size_ == 0) return false;
  position_ = 1;
  eof_ = false;
  return true;
}

bool QORARRAY::GOBOTTOM() {
  position_ = size_;
  eof_ = false;
  return position_ > 0;
}

bool QORARRAY::SKIP(int64_t count) {
  const int64_t target = static_cast<int64_t>(position_) + count;
  const int64_t size = static_cast<int64_t>(size_);
  if (target <= 0) {
    PASTTOP();
  } else if (target > size) {
    PASTBOTTOM();
  } else {
    position_ = static_cast<size_t>(target);
    eof_ = false;
    bof_ = false;
  }
  return target >= 1 && target <= size;
}

bool QORARRAY::SKIPNEXT() { return SKIP(1); }

bool QORARRAY::SKIPPREVIOUS() { return SKIP(-1); }

void QORARRAY::PASTTOP() {
  bof_ = true;
  position_ = 1;
}

void QORARRAY::PASTBOTTOM() {
  eof_ = true;
  position_ = size_;
}

size_t QORARRAY::SCAN(const Usual& value, int64_t start) {
  if (EMPTY()) return 0;
  return platform::ASCAN(*contents_, value, static_cast<size_t>(std::max<int64_t>(start, 1)));
}

size_t QORARRAY::SCAN(const platform::ArrayMatch& match, int64_t start) {
  if (EMPTY()) return 0;
  return platform::ASCAN(*contents_, match, static_cast<size_t>(std::max<int64_t>(start, 1)));
}

size_t QORARRAY::SEEK(const Usual& value) { return SCAN(value, 1); }

size_t QORARRAY::SEEK(const platform::ArrayMatch& match) { return SCAN(match, 1); }

size_t QORARRAY::SCANEXACT(const Usual& value) {
  if (EMPTY()) return 0;
  return platform::ASCANEXACT(*contents_, value);
}

void QORARRAY::SORT(int64_t start) { platform::ASORT(*contents_, static_cast<size_t>(std::max<int64_t>(start, 1))); }

bool QORARRAY::BOF() const { return bof_; }

bool QORARRAY::EOF() const { return eof_; }

bool QORARRAY::EMPTY() const { return SIZE() == 0; }

size_t QORARRAY::SIZE() const { return size_; }

size_t QORARRAY::LEN() const { return SIZE(); }

size_t QORARRAY::POS() const { return position_; }

}  // namespace mv

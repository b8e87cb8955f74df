// Field access of a record image for expressions.
#include "platform/table/record_view.h"

#include "platform/runtime/codepage.h"
#include "platform/table/failure.h"

namespace mv::platform {

// Turns fields of one record image into expression values. RecordView::fieldGet sends memo fields
// here, after looking in the pending texts, and lets the layout decode the other types. A memo
// read starts from the block number in the image, and block 0 or a missing memo file gives empty
// text. Bytes are converted from code page 1252 to UTF-8 only after a successful read.
Usual readMemoField(const DbfLayout& layout, const FptFile* memo, int pos1, const char* image, Status* status,
                    const std::function<bool(std::string&)>& rereadImage) {
  uint32_t block = layout.memoBlock(pos1, image);
  if (block == 0 || memo == nullptr) return Usual(std::string());
  std::string bytes;
  bool beyondEnd = false;
  Status s = memo->read(block, bytes, &beyondEnd);
  std::string fresh;
  // Only a read past the memo file's end is tried again, at most three times; other failures go
  // straight to the report below.
  for (int round = 0; !s && beyondEnd && rereadImage && round < 3; ++round) {
    if (!rereadImage(fresh) || fresh.size() < layout.recordLength()) break;
    block = layout.memoBlock(pos1, fresh.data());
    if (block == 0) return Usual(std::string());
    s = memo->read(block, bytes, &beyondEnd);
  }
  if (!s) {
    Failure f;
    f.subCode = s.subCode();
    f.osCode = s.osCode();
    f.file = memo->path();
    f.operation = "FIELDGET";
    f.description = s.message();
    raiseFailure(f);
    if (status) *status = s;
    return Usual(std::string());
  }
  return Usual(cp1252ToUtf8(bytes));
}

Usual RecordView::fieldGet(int pos) const {
  if (pos < 1 || pos > layout_->fieldCount()) return Usual();
  if (layout_->field(pos).type == 'M') {
    if (pending_) {
      auto it = pending_->find(pos);
      if (it != pending_->end()) return Usual(cp1252ToUtf8(it->second));
    }
    return readMemoField(*layout_, memo_, pos, image_, nullptr);
  }
  return layout_->decode(pos, image_);
}

bool RecordView::appendFieldText(int pos, std::string& out) const {
  if (pos < 1 || pos > layout_->fieldCount()) return false;
  return layout_->appendText(pos, image_, out) || ExprRecord::appendFieldText(pos, out);
}

}  // namespace mv::platform

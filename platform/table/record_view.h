// RecordView: an ExprRecord over one record image, so that expressions (filters, index keys) evaluate
// against a record without copying it. Memo fields are read from the memo file on demand.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/runtime/expression.h"
#include "platform/table/dbf_layout.h"
#include "platform/table/fpt_file.h"

namespace mv::platform {

class RecordView : public ExprRecord {
 public:
  // layout, memo and image must outlive the view; memo may be null for tables without memo fields.
  RecordView(const DbfLayout& layout, const FptFile* memo, const char* image, uint32_t recno)
      : layout_(&layout), memo_(memo), image_(image), recno_(recno) {}
  // The record as a write will leave it: memo fields named in pending (code page 1252 texts by field
  // position, which must outlive the view) read from there, before they reach the memo file.
  RecordView(const DbfLayout& layout, const FptFile* memo, const char* image, uint32_t recno,
             const std::map<int, std::string>* pending)
      : layout_(&layout), memo_(memo), image_(image), recno_(recno), pending_(pending) {}

  int fieldPos(std::string_view name) const override { return layout_->fieldPos(name); }
  // Out-of-range positions give nil; a memo that cannot be read gives "" (the failure is raised).
  Usual fieldGet(int pos) const override;
  int64_t recNo() const override { return recno_; }
  bool deleted() const override { return image_[0] == '*'; }
  // C fields straight from the image into out (no Usual in between); other kinds through fieldGet.
  bool appendFieldText(int pos, std::string& out) const override;
  const char* image() const { return image_; }
  // Whether memo field pos reads from the pending texts instead of the memo file.
  bool pendingMemo(int pos) const { return pending_ && pending_->count(pos) > 0; }

 private:
  const DbfLayout* layout_;
  const FptFile* memo_;
  const char* image_;
  uint32_t recno_;
  const std::map<int, std::string>* pending_ = nullptr;
};

// Text of memo field pos1 of image as UTF-8; *status (when given) receives a read failure. rereadImage
// (when given) reads the record again from the file into its argument: a block or length beyond the
// memo file's end is then first taken again from the record as it is on disk (a few times), since a
// record read without its lock may have met another workstation's write of it.
Usual readMemoField(const DbfLayout& layout, const FptFile* memo, int pos1, const char* image, Status* status,
                    const std::function<bool(std::string&)>& rereadImage = {});

}  // namespace mv::platform

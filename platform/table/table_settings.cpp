// The process-wide table settings (atomic, read on every navigation step).
#include "platform/table/table_settings.h"

#include <atomic>

namespace mv::platform {
namespace {
std::atomic<bool> gExclusive{false};
std::atomic<bool> gDeletedHidden{false};
std::atomic<CdxCollation> gCollation{CdxCollation::Machine};
}  // namespace

void setExclusiveDefault(bool exclusive) { gExclusive = exclusive; }
bool exclusiveDefault() { return gExclusive; }
void setDeletedHidden(bool hidden) { gDeletedHidden = hidden; }
bool deletedHidden() { return gDeletedHidden; }
void setKeyCollation(CdxCollation collation) { gCollation = collation; }
CdxCollation keyCollation() { return gCollation; }

}  // namespace mv::platform

// The class's view of the pupil table (see class_view.h).
#include "entry/grades/class_view.h"

#include "data/school_files.h"
#include "platform/runtime/strings.h"

namespace mv {

using platform::Usual;

bool ClassCondition::holds(int64_t pupilClassId, int64_t code) const {
  if (pupilClassId != classId) return false;
  switch (group) {
    case CommunityGroup::All: return true;
    case CommunityGroup::NotCode1: return code != 1;
    case CommunityGroup::Code1: return code == 1;
    case CommunityGroup::NotCode3Or4: return code != 3 && code != 4;
    case CommunityGroup::Code3Or4: return code == 3 || code == 4;
  }
  return false;
}

std::string ClassCondition::text() const {
  std::string t = "ID_Klasse=" + platform::NTRIM(Usual(classId));
  switch (group) {
    case CommunityGroup::All: break;
    case CommunityGroup::NotCode1: t += " .and. GMS_Elt_N<>1"; break;
    case CommunityGroup::Code1: t += " .and. GMS_Elt_N=1"; break;
    case CommunityGroup::NotCode3Or4: t += " .and. GMS_Elt_N<>3 .and. GMS_Elt_N<>4"; break;
    case CommunityGroup::Code3Or4: t += " .and. (GMS_Elt_N=3 .or. GMS_Elt_N=4)"; break;
  }
  return t;
}

PupilView::PupilView(const std::string& path) : DBSCHUELER_VO(Usual(path), Usual(true), Usual(false)) {}

std::unique_ptr<PupilView> PupilView::open(const ClassCondition& condition, std::string_view order) {
  std::unique_ptr<PupilView> view(new PupilView(pupilTablePath()));
  if (!view->USED() || !view->SETORDER(order)) return nullptr;
  view->condition_ = condition;
  // Both orders begin with the class id as eight characters, right-aligned.
  const Usual prefix(platform::STR(Usual(condition.classId), 8, 0));
  if (!view->ORDSCOPE(0, prefix) || !view->ORDSCOPE(1, prefix)) return nullptr;
  const int classPos = view->FIELDPOS("ID_KLASSE");
  const int codePos = view->FIELDPOS("GMS_ELT_N");
  view->SETFILTER(
      [condition, classPos, codePos, looked = view->looked_](const platform::ExprRecord& r) {
        ++*looked;
        return condition.holds(r.fieldGet(classPos).asInteger(), r.fieldGet(codePos).asInteger());
      },
      condition.text());
  view->GOTOP();
  return view;
}

}  // namespace mv

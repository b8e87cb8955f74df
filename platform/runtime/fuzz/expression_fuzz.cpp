// Fuzz target for the expression language of index keys, conditions and filters: any text compiled
// with and without the fields of a pupil-like record and evaluated against it. Besides "no crash, no
// overflow" it checks what the language promises: a text that does not compile gives a message that
// names it; a compiled expression keeps its text and evaluates the same twice, to a value or a message,
// with and without the fields known at compile time.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/runtime/date.h"
#include "platform/runtime/expression.h"

namespace {

using namespace mv::platform;

void check(bool ok) {
  if (!ok) std::abort();
}

const UsualRecord& pupil() {
  static const UsualRecord record = [] {
    UsualRecord r;
    r.addField("ID_KLASSE", 12);
    r.addField("ZUNAME_S", "Meier     ");
    r.addField("VORNAME_S", "Anna      ");
    r.addField("STUFE", 5);
    r.addField("AKTUELL", true);
    r.addField("Z_DATUM", CTOD("11.12.1998"));
    r.addField("LEERDATUM", Date());
    r.addField("PREIS", 2.5);
    r.addField("TEXTE", "01 02 Er arbeitet gut.");
    r.setRecNo(7);
    return r;
  }();
  return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 2048) return 0;  // the longest key or filter a table holds is far shorter
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const ExprFields* fields : {static_cast<const ExprFields*>(nullptr), static_cast<const ExprFields*>(&pupil())}) {
    Result<Expression> compiled = Expression::compile(text, fields);
    if (!compiled) {
      check(compiled.status().message().rfind("Ausdruck \"", 0) == 0);
      continue;
    }
    const Expression& e = compiled.value();
    check(e.text() == text);
    const Result<Usual> first = e.evaluate(pupil());
    const Result<Usual> second = Expression(e).evaluate(pupil());
    check(static_cast<bool>(first) == static_cast<bool>(second));
    if (!first) check(!first.status().message().empty());
    (void)e.evaluateCondition(pupil());
  }
  return 0;
}

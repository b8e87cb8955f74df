// The school and the pupils and texts of the exchange benchmarks: pupils "10000" … of class 100 with a
// grade, each with textsEach texts of the kinds 1 … textsEach.
#pragma once

#include <string>

#include "bench/support/bench_school.h"
#include "bench/support/declared_table.h"
#include "data/all_declarations.h"
#include "platform/table/dbserver.h"

namespace mv::bench {

struct BenchSet {
  int pupils = 0;
  int textsEach = 0;
  bool classInTexts = false;  // the transfer's text table carries ID_KLASSE
};

// Appends the set into the pupil and text tables; word marks whose texts they are.
inline void fillPupilsAndTexts(const std::string& pupils, const std::string& texts, const BenchSet& set,
                               const std::string& word, const std::string& before = "{\\rtf1 ",
                               const std::string& after = "}") {
  using platform::Usual;
  {
    platform::DBSERVER s(pupils, false);
    for (int i = 0; i < set.pupils; ++i) {
      s.APPEND();
      s.FIELDPUT("BARCODE", Usual(std::to_string(10000 + i)));
      s.FIELDPUT("ID_KLASSE", Usual(int64_t{100}));
      s.FIELDPUT("ZUNAME_S", Usual("Name" + std::to_string(i)));
      s.FIELDPUT("NOTE01", Usual(std::to_string(1 + i % 6)));
    }
    s.CLOSE();
  }
  platform::DBSERVER v(texts, false);
  for (int i = 0; i < set.pupils; ++i)
    for (int k = 1; k <= set.textsEach; ++k) {
      v.APPEND();
      v.FIELDPUT("BARCODE", Usual(std::to_string(10000 + i)));
      v.FIELDPUT("ID_FACH", Usual(int64_t{k}));
      v.FIELDPUT("INHALT", Usual(before + word + " Text " + std::to_string(k) + " des Kindes " + std::to_string(i) + after));
      if (set.classInTexts) v.FIELDPUT("ID_KLASSE", Usual(int64_t{100}));
    }
  v.CLOSE();
}

// A bench school named name whose data folder ("MRVDaten/") holds the declared class, pupil, text and
// subject tables and the one class 100 called klasse; its root.
inline std::string layOutExchangeSchool(const std::string& name, const std::string& klasse) {
  const std::string root = benchSchoolRoot(name);
  const std::string data = root + "MRVDaten/";
  declared("DBKLASSEN", data + "Klassen.dbf");
  declared("DBSCHUELER", data + "Schueler.dbf");
  declared("DBGESAMTVERBAL", data + "Verbal.dbf");
  declared("DBFAECHERKANON", data + "FaecherKanon.dbf");
  DBKLASSEN_VO k(platform::Usual(data + "Klassen.dbf"), platform::Usual(false));
  k.APPEND();
  k.ID_KLASSE(100);
  k.KLASSE(klasse);
  k.CLOSE();
  return root;
}

}  // namespace mv::bench

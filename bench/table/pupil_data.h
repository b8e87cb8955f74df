// Pupil-shaped test data for the index benchmarks: 100,000 pupils with surnames and first names of
// 5 to 12 characters drawn (skewed, as in real schools) from lists of common names, a few hundred
// classes and unique 7-digit barcodes in random order; and a table file of that shape.
#pragma once

#include <string>
#include <vector>

#include "platform/table/dbf_layout.h"

namespace mv::platform {
class DBSERVER;
}

namespace mv::platform::benchdata {

inline constexpr unsigned kPupils = 100000;
inline constexpr int kNameLen = 75;

struct Pupil {
  int klasse;
  std::string zuname, vorname, barcode;
};

// The same 100,000 pupils on every call (fixed seed).
const std::vector<Pupil>& pupils();
// The pupil table's fields (85 fields; ZUNAME_S and VORNAME_S 75 characters, so that the order
// str(ID_Klasse,8,0)+zuname_s+vorname_s has 158-byte keys).
DbStruct pupilStruct();
// Appends p to db (barcode, names and class written).
void appendPupil(DBSERVER& db, const Pupil& p);
// A folder for the benchmark's files in the temporary folder.
std::string benchPath(const std::string& name);
// A copy of the pupil table holding every pupil, at benchPath(name), without its index file. The table
// is written once per run and copied once per name; callers must not change its records.
std::string freshPupilTable(const std::string& name);

}  // namespace mv::platform::benchdata

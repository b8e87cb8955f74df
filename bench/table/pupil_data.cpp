// Pupil-shaped benchmark data (see pupil_data.h).
#include "bench/support/scratch_folder.h"
#include "pupil_data.h"

#include <cstdio>
#include <filesystem>
#include <random>

#include "platform/table/dbserver.h"

namespace mv::platform::benchdata {

namespace {

// Produces the pupils and the table files that the order benchmarks work on. pupils() draws the
// data once per process from a fixed seed, and freshPupilTable writes it once into a master table
// and hands out copies under the names asked for. Record r of such a table starts out as
// pupils()[r - 1], which callers rely on when they look up or restore a value. Earlier names in
// the lists are drawn more often, so their order shapes the data.
const char* const kSurnames[] = {
    "Müller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer", "Wagner", "Becker", "Schulz", "Hoffmann",
    "Schäfer", "Koch", "Bauer", "Richter", "Klein", "Wolf", "Schröder", "Neumann", "Schwarz", "Zimmermann",
    "Braun", "Krüger", "Hofmann", "Hartmann", "Lange", "Schmitt", "Werner", "Schmitz", "Krause", "Meier",
    "Lehmann", "Schmid", "Schulze", "Maier", "Köhler", "Herrmann", "König", "Walter", "Mayer", "Huber",
    "Kaiser", "Fuchs", "Peters", "Lang", "Scholz", "Möller", "Weiß", "Jung", "Hahn", "Schubert",
    "Vogel", "Friedrich", "Keller", "Günther", "Frank", "Berger", "Winkler", "Roth", "Beck", "Lorenz",
    "Baumann", "Franke", "Albrecht", "Schuster", "Simon", "Ludwig", "Böhm", "Winter", "Kraus", "Martin",
    "Schumacher", "Krämer", "Vogt", "Stein", "Jäger", "Otto", "Sommer", "Groß", "Seidel", "Heinrich",
    "Brandt", "Haas", "Schreiber", "Graf", "Schulte", "Dietrich", "Ziegler", "Kuhn", "Kühn", "Pohl",
    "Engel", "Horn", "Busch", "Bergmann", "Thomas", "Voigt", "Sauer", "Arnold", "Wolff", "Pfeiffer",
    "Yilmaz", "Kaya", "Demir", "Şahin", "Çelik", "Yıldız", "Öztürk", "Aydın", "Özdemir", "Arslan",
    "Nowak", "Kowalski", "Wiśniewski", "Popović", "Petrović", "Rossi", "Russo", "Ferrari", "Costa", "Silva"};
const char* const kFirstNames[] = {
    "Emma", "Mia", "Hannah", "Emilia", "Sofia", "Lina", "Anna", "Marie", "Lea", "Lena", "Clara", "Ella",
    "Leonie", "Amelie", "Luisa", "Johanna", "Laura", "Charlotte", "Sophie", "Frieda", "Mila", "Ida", "Greta",
    "Paula", "Lara", "Nele", "Maja", "Mathilda", "Elif", "Zeynep", "Noah", "Ben", "Paul", "Leon", "Finn",
    "Elias", "Felix", "Jonas", "Luis", "Lukas", "Henry", "Emil", "Theo", "Maximilian", "Anton", "Jakob",
    "Moritz", "Oskar", "Julian", "Niklas", "Samuel", "David", "Alexander", "Tim", "Jan", "Erik", "Simon",
    "Philipp", "Leonard", "Mats", "Benjamin", "Vincent", "Konstantin", "Tom", "Levi", "Mustafa", "Emir",
    "Yusuf", "Can", "Milan", "Luca", "Matteo", "Jonathan", "Fabian", "Carl", "Johannes", "Adrian", "Liam",
    "Malte", "Nico", "Sebastian", "Lennard", "Valentin", "Marlene", "Helena", "Victoria", "Katharina"};

// Names of 5 to 12 characters: short ones are lengthened by a second part, long ones cut.
std::string fit(std::string name, const std::string& more) {
  // Lengthening comes before cutting because the joined name can be too long: Wolf and Schneider
  // give Wolf-Schneider, cut to Wolf-Schneid.
  if (name.size() < 5) name += "-" + more;
  if (name.size() > 12) name.resize(12);
  return name;
}

}  // namespace

// The static is filled on the first call and the reference stays valid until the program ends. All
// draws come from one generator, so an added, removed or moved draw changes the pupils that
// follow.
const std::vector<Pupil>& pupils() {
  static const std::vector<Pupil> all = [] {
    std::vector<Pupil> v;
    v.reserve(kPupils);
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    // The product of two draws below 1 leans towards 0, so about 60 percent of picks fall in the
    // first quarter of a list. With 120 surnames, draws of 0.5 and 0.5 give index 30.
    auto pick = [&](size_t n) { return static_cast<size_t>(static_cast<double>(n) * u(rng) * u(rng)); };
    std::vector<unsigned> codes(kPupils);
    // Each code has its own window of seven numbers, 1000000 to 1000006 for i = 0 and 1000007 to
    // 1000013 for i = 1, so no barcode occurs twice.
    for (unsigned i = 0; i < kPupils; ++i) codes[i] = 1000000 + i * 7 + rng() % 7;
    // Without the shuffle the records would already lie in barcode order, and building or seeking
    // that order would meet sorted input.
    std::shuffle(codes.begin(), codes.end(), rng);
    const size_t surnames = std::size(kSurnames), firstNames = std::size(kFirstNames);
    for (unsigned i = 0; i < kPupils; ++i) {
      Pupil p;
      // Numbers run from 1000 to 15763, so they have four or five digits and need padding to the
      // key's width of 8.
      p.klasse = 1000 + static_cast<int>(rng() % 400) * 37;  // 400 classes
      p.zuname = fit(kSurnames[pick(surnames)], kSurnames[rng() % surnames]);
      p.vorname = fit(kFirstNames[pick(firstNames)], kFirstNames[rng() % firstNames]);
      p.barcode = std::to_string(codes[i]);
      v.push_back(std::move(p));
    }
    return v;
  }();
  return all;
}

// appendPupil writes by position, so the first five fields must keep their places. kNameLen sets
// the length of the class and name key as well as that of the record.
DbStruct pupilStruct() {
  DbStruct s = {{"BARCODE", 'C', 8, 0},      {"ZUNAME_S", 'C', kNameLen, 0}, {"VORNAME_S", 'C', kNameLen, 0},
                {"GESCHLECHT", 'C', 1, 0},   {"ID_KLASSE", 'N', 8, 0},       {"GEB_DATUM", 'D', 8, 0},
                {"GEBURTSORT", 'C', 100, 0}, {"STAATSANGE", 'C', 100, 0},    {"BEKENNTNIS", 'C', 30, 0},
                {"SCHNITT", 'N', 5, 2},      {"LOB", 'L', 1, 0},             {"ID_FORM", 'N', 8, 0}};
  // Adding 100 and dropping the first digit pads to two places: 7 becomes 107, then 07.
  for (int i = 1; i <= 60; ++i) s.push_back({"NOTE" + std::to_string(100 + i).substr(1), 'C', 4, 0});
  for (int i = 1; i <= 12; ++i) s.push_back({"FELD" + std::to_string(i), 'C', 40, 0});
  s.push_back({"VORNAMEN_S", 'C', 240, 0});
  return s;
}

// Field 4 is skipped and keeps what APPEND gave it. Committing, unlocking and closing are left to
// the caller.
void appendPupil(DBSERVER& db, const Pupil& p) {
  db.APPEND();
  db.FIELDPUT(1, p.barcode);
  db.FIELDPUT(2, p.zuname);
  db.FIELDPUT(3, p.vorname);
  db.FIELDPUT(5, p.klasse);
}

std::string benchPath(const std::string& name) {
  auto dir = ::mv::bench::scratchFolder("merovista_order_bench_");
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

std::string freshPupilTable(const std::string& name) {
  static const std::string master = [] {
    std::string path = benchPath("master.dbf");
    DBSERVER::DBCREATE(path, pupilStruct());
    DBSERVER db(path, false);
    for (const Pupil& p : pupils()) appendPupil(db, p);
    // Closed before the path is handed on, because the file is then copied by name.
    db.CLOSE();
    return path;
  }();
  const std::string path = benchPath(name);
  // An index left from an earlier use would not belong to the new start, so callers create their
  // orders themselves. A missing index is no error here.
  std::filesystem::remove(std::filesystem::path(path).replace_extension(".cdx"));
  // a copy from an earlier call is used again (the benchmarks do not change the records), so that
  // writing 138 MB back to the disk does not run beside the measurements
  std::error_code ec;
  // Size is the only test. For a missing file the call with ec returns the largest value instead
  // of throwing, so the copy is made; a file of equal size is kept with whatever its records hold,
  // so a benchmark that changes records needs a name of its own.
  if (std::filesystem::file_size(path, ec) != std::filesystem::file_size(master))
    std::filesystem::copy_file(master, path, std::filesystem::copy_options::overwrite_existing);
  return path;
}

}  // namespace mv::platform::benchdata

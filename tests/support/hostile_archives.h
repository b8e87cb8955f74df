// Hostile archives from outside, built byte by byte, for the tests of every road an archive is unpacked
// on (the zip component, the restore): each with the outcome and the words of the refusal it must get.
// Every file entry is encrypted the traditional way with the password given, so the same archives
// reach the unpack also where only archives with the school's password are taken.
#pragma once

#include <string>
#include <vector>

#include "platform/zip/engine.h"
#include "tests/support/zip_fixtures.h"

namespace mv::testing {

struct HostileArchive {
  const char* what;
  ZipFixture archive;
  platform::zip::Outcome outcome;  // of the unpack
  std::string words;               // part of the refusal's text
};

// The unpack these archives are meant for keeps at most kHostileMaxEntries entries.
inline constexpr uint64_t kHostileMaxEntries = 10000;

inline std::vector<HostileArchive> hostileArchives(const std::string& password) {
  using platform::zip::Outcome;
  auto entry = [&](std::string name, std::string data = "x") {
    ZipFixtureEntry e = zipEntry(std::move(name), std::move(data));
    e.password = password;
    return e;
  };
  auto archive = [&](std::vector<ZipFixtureEntry> entries) {
    ZipFixture z;
    z.entries.push_back(entry("gut.txt", "gut"));
    for (ZipFixtureEntry& e : entries) z.entries.push_back(std::move(e));
    return z;
  };
  std::string deep;
  for (int i = 0; i < 2000; ++i) deep += "a/";
  std::vector<ZipFixtureEntry> many;
  for (int i = 0; i < 20000; ++i) many.push_back(entry("d" + std::to_string(i % 100) + "/f" + std::to_string(i), ""));
  ZipFixtureEntry link = entry("link", "/etc/passwd");
  link.host = 3;
  link.external = 0120777u << 16;
  ZipFixtureEntry bomb = zeroBomb("null.dbf", 1u << 30);
  bomb.password = password;
  ZipFixtureEntry smallBomb = zeroBomb("null.dbf", 50u << 20);
  smallBomb.password = password;
  ZipFixtureEntry flagged = entry("kennbits.txt");
  flagged.flags = 0xF6;  // with bit 0 of the encryption: 0xF7
  std::vector<HostileArchive> out = {
      {"deep path", archive({entry(deep + "x")}), Outcome::Limit,
       "Eintrag abgelehnt (mehr als 64 Ordnerebenen): " + deep.substr(0, 117) + "..."},
      {"20000 entries", archive(std::move(many)), Outcome::Limit,
       "Das Archiv hat 20001 Einträge, erlaubt sind höchstens 10000 (Eintrag 10001: d99/f9999)"},
      {"1 GB bomb", archive({bomb}), Outcome::Limit, "Das Archiv entpackt zu mehr als dem 200-fachen seiner Größe ("},
      {"50 MB bomb", archive({smallBomb}), Outcome::Limit, "Das Archiv entpackt zu mehr als dem 200-fachen seiner Größe ("},
      {"300 characters", archive({entry("Vorlagen/" + std::string(300, 'n') + ".txt")}), Outcome::Limit,
       "Eintrag abgelehnt (ein Namensteil ist länger als 255 Bytes): Vorlagen/" + std::string(108, 'n') + "..."},
      {"exact duplicate", archive({entry("Notizen.txt", "a"), entry("Notizen.txt", "b")}), Outcome::UnsafeEntry,
       "Eintrag abgelehnt (steht zweimal im Archiv): Notizen.txt"},
      {"parent", archive({entry("../x")}), Outcome::UnsafeEntry, "Eintrag abgelehnt (Pfad außerhalb des Zielordners): ../x"},
      {"absolute", archive({entry("/x")}), Outcome::UnsafeEntry, "Eintrag abgelehnt (Pfad außerhalb des Zielordners): /x"},
      {"drive", archive({entry("C:\\x")}), Outcome::UnsafeEntry, "Eintrag abgelehnt (Pfad außerhalb des Zielordners): C:\\x"},
      {"symlink", archive({link}), Outcome::UnsafeEntry, "Eintrag abgelehnt (Verknüpfung): link"},
      {"case twins", archive({entry("Notizen.txt", "a"), entry("NOTIZEN.TXT", "b")}), Outcome::UnsafeEntry,
       "Eintrag abgelehnt (ein zweiter Eintrag gleichen Namens (ohne Rücksicht auf Groß- und Kleinschreibung)): NOTIZEN.TXT"},
      {"unknown flag bits", archive({flagged}), Outcome::UnsafeEntry, "Eintrag abgelehnt (unbekannte Kennbits 0x00F7): kennbits.txt"},
  };
  // Written without its end record (hostileBytes).
  out.push_back({"truncated", archive({entry("Notizen.txt", "abc")}), Outcome::Damaged,
                 "Das Archiv kann nicht gelesen werden: die Datei ist kein ZIP-Archiv"});
  return out;
}

// The bytes of a hostile archive as it is written ("truncated" cut short).
inline std::string hostileBytes(const HostileArchive& h) {
  const std::string bytes = h.archive.bytes();
  return std::string(h.what) == "truncated" ? bytes.substr(0, bytes.size() - 30) : bytes;
}

}  // namespace mv::testing

// Realistic German typos with the word meant, for the suggestion test over the built dictionary and the
// benchmark that puts hunspell beside it: "ss" for "ß" and the old "ß" for "ss", umlauts written out
// (also with a capital first letter), doubled, dropped and extra letters, two letters swapped and a
// wrong capital.
#pragma once

#include <vector>

namespace mv::spellcheck {

struct GermanTypo {
  const char* typed;
  const char* meant;
  const char* kind;
};

inline const std::vector<GermanTypo>& germanTypos() {
  static const std::vector<GermanTypo> typos = {
      {"Fleiss", "Fleiß", "ss for ß"},
      {"Strasse", "Straße", "ss for ß"},
      {"gross", "groß", "ss for ß"},
      {"Spass", "Spaß", "ss for ß"},
      {"fliessend", "fließend", "ss for ß"},
      {"Grüsse", "Grüße", "ss for ß"},
      {"heisst", "heißt", "ss for ß"},
      {"Fussball", "Fußball", "ss for ß"},
      {"daß", "dass", "the old ß"},
      {"muß", "muss", "the old ß"},
      {"Schluß", "Schluss", "the old ß"},
      {"Fluß", "Fluss", "the old ß"},
      {"bißchen", "bisschen", "the old ß"},
      {"Uebung", "Übung", "ue for ü, capital"},
      {"Uebungen", "Übungen", "ue for ü, capital"},
      {"Uebersicht", "Übersicht", "ue for ü, capital"},
      {"Aenderung", "Änderung", "ae for ä, capital"},
      {"Aerger", "Ärger", "ae for ä, capital"},
      {"Oeffnung", "Öffnung", "oe for ö, capital"},
      {"Maedchen", "Mädchen", "ae for ä"},
      {"Schueler", "Schüler", "ue for ü"},
      {"muede", "müde", "ue for ü"},
      {"schoen", "schön", "oe for ö"},
      {"koennen", "können", "oe for ö"},
      {"Lehrerinn", "Lehrerin", "a doubled letter"},
      {"Ergebniss", "Ergebnis", "a doubled letter"},
      {"Aufgabbe", "Aufgabe", "a doubled letter"},
      {"Hausaufgabben", "Hausaufgaben", "a doubled letter"},
      {"Beteilligung", "Beteiligung", "a doubled letter"},
      {"Klasenarbeit", "Klassenarbeit", "a dropped letter"},
      {"vieleicht", "vielleicht", "a dropped letter"},
      {"interesant", "interessant", "a dropped letter"},
      {"Unterichts", "Unterrichts", "a dropped letter"},
      {"Mitag", "Mittag", "a dropped letter"},
      {"Aufmersamkeit", "Aufmerksamkeit", "a dropped letter"},
      {"Rechtschreibng", "Rechtschreibung", "a dropped letter"},
      {"Schühler", "Schüler", "a letter too many"},
      {"Mathemathik", "Mathematik", "a letter too many"},
      {"Shcule", "Schule", "two letters swapped"},
      {"Untrericht", "Unterricht", "two letters swapped"},
      {"Aufagbe", "Aufgabe", "two letters swapped"},
      {"Fähigkiet", "Fähigkeit", "two letters swapped"},
      {"gelesne", "gelesen", "two letters swapped"},
      {"Zeugnsi", "Zeugnis", "two letters swapped"},
      {"schüler", "Schüler", "a wrong capital"},
      {"mathematik", "Mathematik", "a wrong capital"},
      {"hausaufgaben", "Hausaufgaben", "a wrong capital"},
      {"SChule", "Schule", "a wrong capital"},
      {"DEutsch", "Deutsch", "a wrong capital"},
  };
  return typos;
}

}  // namespace mv::spellcheck

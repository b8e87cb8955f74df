// The one font of the school's verbal texts and the rewrite of stored texts into it. The font is kept
// in the school's main settings file ([Setup] "Schrift", the face name, and "Schriftgroesse", the point
// size as decimal text); the texts are the rich-text memo INHALT of "Verbal.dbf" and of the exam texts
// that an exam program's export brings into the import folder.
//
// Guarantees of the rewrite:
//  - Only the face and the size of every character and paragraph mark change; bold, italic,
//    underline, colours, paragraphs and their formats stay, and so does the plain text (RTF2STRING is
//    the same before and after). An empty memo stays empty; every other field stays as it was.
//  - Each record is written under its own record lock, taken for that write only; a record another
//    workstation holds is tried again a few times, then left as it is and counted.
//  - The table is opened shared, walked once in record order and closed again; a table that cannot
//    be opened is reported, nothing is written.
// All of it runs on the calling thread; nothing is shown.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace mv {

// The fallback of the text-entry dialogs and of the exam texts when no font is stored.
inline constexpr const char* kFallbackFontFace = "Trebuchet MS";
inline constexpr int kFallbackFontPoints = 10;

struct VerbalFont {
  std::string face;
  int points = 0;
  friend bool operator==(const VerbalFont&, const VerbalFont&) = default;
};

// [Setup] Schrift and Schriftgroesse of the school's main settings file as stored ("" and 0 when
// missing or not a number).
VerbalFont storedVerbalFont();
// Writes both keys (the size as decimal text); a failed write is reported as false.
bool storeVerbalFont(const VerbalFont& font);
// Whether a face and a size above 0 are stored, so that texts may be given the font.
bool isUsableFont(const VerbalFont& font);

// The font the text-entry dialogs give a text: [Setup] Schrift and Schriftgroesse of the edition's
// settings file ("Tessaron.ini" in the teacher edition, else "Merovista.ini"); "Trebuchet MS" 10 when
// no face is stored, whatever the size; a face without a stored size keeps size 0.
VerbalFont textEntryFont();
// The font of the exam texts: the stored one; "Trebuchet MS" 10 when no size is stored (a stored
// name is then ignored; a stored size with an empty name keeps the empty name).
VerbalFont examTextFont();

struct FontRewrite {
  bool opened = false;       // false: the table could not be opened, nothing was written
  int64_t records = 0;       // records visited
  int64_t rewritten = 0;     // records written in the font
  int64_t held = 0;          // records another workstation held; left as they were
  std::string lastText;      // INHALT of the last record as it stands afterwards
};

// Rewrites every INHALT of the table at path (any letter case of the file name) into the font.
// progress, when given, is called after each record with the number of records visited so far.
FontRewrite rewriteTextsInFont(const std::string& path, const VerbalFont& font,
                               const std::function<void(int64_t)>& progress = {});

}  // namespace mv

// The print of grade index cards (NOTENKKDRUCK): the one road by which the grade index card window
// hands the card of one pupil, or the cards of a class as one print, to the report printing. The window sets the print lock (DRUCKSPERREN) before it
// asks for a print; the print clears it (DRUCKFREI) on every path before it returns, so the window can
// be closed again.
//
// The card's rows are named by values, never by expression text: the grade records whose BARCODE is
// the pupil's barcode as stored and whose ID_BILD is the track. The filter text travels beside them
// only to be shown or logged.
//
// Until the list print of the cards is built, the print shows the notice of a function not built yet
// and clears the print lock. setIndexCardPrinter puts the real print (or a test's recorder) in place.
// All calls belong to the GUI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mv {

struct IndexCardPrint {
  std::string barcode;        // the pupil's barcode as stored (with its trailing blanks)
  int64_t trackId = 0;        // the track of the rows
  std::string nameLine;       // "Surname, First names  (DD.MM.YYYY)"
  bool preview = true;        // true: the preview, false: straight to the printer
  bool newCurriculum = false; // the subject list of the new curriculum heads the columns
  std::string filterText;     // "Barcode='0000001 '.and. ID_Bild=592", for display only
  int64_t classId = 0;        // the class chosen in the window: its grade type gives the grade values

  // Whether a grade record of that barcode (as stored) and track belongs to the card.
  bool selects(std::string_view recordBarcode, int64_t recordTrack) const {
    return recordBarcode == barcode && recordTrack == trackId;
  }
  friend bool operator==(const IndexCardPrint&, const IndexCardPrint&) = default;
};

// The filter text of a card's rows: "Barcode='" + barcode + "'.and. ID_Bild=" + track in plain digits.
std::string indexCardFilterText(std::string_view barcode, int64_t trackId);

// Prints the card (see the file comment); the print lock is clear when it returns.
void NOTENKKDRUCK(const IndexCardPrint& card);
// Prints the cards of a class as one print (one preview, or one printer job), each pupil's card
// beginning on a page of its own, in the order given; the print lock is clear when it returns.
void NOTENKKDRUCK(const std::vector<IndexCardPrint>& cards);

// The print that NOTENKKDRUCK runs, with the cards of one print; an empty function puts the notice
// back. The printer need not clear the print lock: NOTENKKDRUCK does it after the printer returns.
using IndexCardPrinter = std::function<void(const std::vector<IndexCardPrint>& cards)>;
void setIndexCardPrinter(IndexCardPrinter printer);

}  // namespace mv

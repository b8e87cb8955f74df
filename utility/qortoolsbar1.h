// QORTOOLSBAR1: the window library's bitmap of the library's toolbar strip "QortoolsBar1": 47 pictures
// of 16 x 16 pixels side by side (752 x 16) in the 16 standard colours, on a light grey ground whose
// top-left pixel an image list masks. The pictures, counted from 1:
//   1 new page        2 open folder      3 save            4 print           5 print preview
//   6 cut             7 copy             8 paste           9 undo           10 redo
//  11 find           12 find next       13 replace        14 delete         15 properties
//  16 help           17 information     18 first          19 previous       20 next
//  21 last           22 append          23 insert         24 remove         25 confirm
//  26 cancel         27 refresh         28 stop           29 up             30 down
//  31 zoom in        32 zoom out        33 bold           34 italic         35 underline
//  36 align left     37 centre          38 align right    39 calendar       40 calculator
//  41 mail           42 archive         43 extract        44 lock           45 key
//  46 user           47 exit
// The strip is drawn by the program; the first QORTOOLSBAR1 registers it as the named image
// "QortoolsBar1" (platform/gui/controls.h), where bitmap controls of that name find it.
#pragma once

#include <QImage>

#include "utility/qorvobitmap.h"

namespace mv {

inline constexpr const char* kQortoolsBar1 = "QortoolsBar1";

class QORTOOLSBAR1 : public QORVOBITMAP {
 public:
  static constexpr int kCells = 47;
  static constexpr int kCellSize = 16;

  // The strip; loadOption as the bitmap class takes it (none changes the picture here), width and
  // height above 0 scale it to that size.
  explicit QORTOOLSBAR1(int loadOption = 0, int width = 0, int height = 0);
};

// The strip as drawn: 752 x 16 pixels, 8-bit indexed over a table of the 16 standard colours.
QImage qortoolsBar1Strip();

}  // namespace mv

// Stored texts of each kind, shared by the round-trip tests and the outside-reader checks.
#pragma once

#include <string>
#include <vector>

#include "platform/richtext/rtf_document.h"

namespace mv::platform::fixtures {

// The texts of a document's paragraphs.
inline std::vector<std::string> paragraphTexts(const RtfDocument& d) {
  std::vector<std::string> out;
  for (const Paragraph& p : d.paragraphs) out.push_back(p.text());
  return out;
}

struct Fixture {
  const char* name;
  std::string rtf;
  std::vector<std::string> paragraphs;  // what every reader should see
};

inline std::vector<Fixture> storedTexts() {
  const std::string tmpl = "{\\rtf1\\ansicpg1\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil\\fcharset0 Trebuchet;}}"
                           "\\viewkind4\\uc1\\pard\\fs20";
  return {
      {"template with raw cp1252 body", tmpl + "Paul arbeitet sehr gewissenhaft und z\xFCgig.\\par}",
       {"Paul arbeitet sehr gewissenhaft und zügig."}},
      {"word processor text",
       "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
       "{\\f1\\froman\\fprq2\\fcharset0 Times New Roman;}}{\\colortbl ;\\red255\\green0\\blue0;}"
       "{\\stylesheet{\\s0 Normal;}}\\paperw11906\\paperh16838\\margl1417\\margr1417"
       "\\pard\\plain\\f0\\fs24 Erster {\\b fett} und {\\i kursiv} und {\\cf1 rot}\\par"
       "\\pard\\qc\\li567\\fi-283\\tx1134\\tqr\\tx5000\\f1\\fs28 Zweiter\\tab Absatz\\par\\par\\par }",
       {"Erster fett und kursiv und rot", "Zweiter\tAbsatz", "", ""}},
      {"rich-edit text",
       "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil\\fcharset0 Trebuchet MS;}}\r\n"
       "\\viewkind4\\uc1\\pard\\f0\\fs20 Anna liest fl\\'fcssig.\\par\r\nSie rechnet sicher.\\par\r\n}\r\n",
       {"Anna liest flüssig.", "Sie rechnet sicher."}},
      {"umlauts and special characters",
       "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\'e4\\'f6\\'fc\\'c4\\'d6\\'dc\\'df \\'84Zitat\\'93 \\'82x\\'91 a\\'96b\\'97c\\'85 5\\'80 "
       "Zoll\\~Stock Trenn\\-bar Bindestrich\\_los \\\\ \\{ \\}\\par}",
       {"äöüÄÖÜß „Zitat“ ‚x‘ a–b—c… 5€ Zoll\u00A0Stock Trenn\u00ADbar Bindestrich\u2011los \\ { }"}},
      {"empty paragraphs at start and end", "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\fs22\\par\\par Mitte\\par\\par\\par }",
       {"", "", "Mitte", "", ""}},
      {"tabs and indents",
       "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\pard\\li720\\ri360\\fi-360\\tx1440\\tqc\\tx2880\\tqdec\\tx4320 Fach\\tab Note\\tab 2,5\\par"
       "\\pard\\qj\\sb120\\sa120\\sl360\\slmult1 Blocksatz mit Abstand\\par\\pard\\qr\\sl-300 rechts\\par}",
       {"Fach\tNote\t2,5", "Blocksatz mit Abstand", "rechts"}},
      {"mixed fonts and sizes",
       "{\\rtf1\\deff1{\\fonttbl{\\f0 Arial;}{\\f1 Trebuchet MS;}{\\f2 Courier New;}}\\fs20 klein \\fs36\\f0 gro\\'df "
       "\\f2\\fs24\\ul\\strike mono \\ulnone\\strike0\\plain normal\\line neue Zeile\\par}",
       {"klein groß mono normal\u2028neue Zeile"}},
      {"characters outside the code page", "{\\rtf1\\uc1{\\fonttbl{\\f0 Arial;}}\\u321?\\u243?d\\u378? \\u8470? \\u-10179?\\u-8704?\\par}",
       {"Łódź № \U0001F600"}},
  };
}

}  // namespace mv::platform::fixtures

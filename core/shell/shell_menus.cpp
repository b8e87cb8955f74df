// The shell menus and toolbars. The teacher edition's menu is its full tree with its command ids; the
// administrator and user menus hold every item the program's commands are known by, grouped under the
// popups those commands name ("Einrichten", "Bearbeiten", "Verwalten", "Drucken", "Importieren",
// "Weiteres", "Hilfe"); their ids are the program's own (4663 "Abschlusszeugnisse nachdrucken" is
// fixed because other code addresses it).
#include "core/shell/shell_menus.h"

#include <QColor>
#include <QPainter>
#include <cstdio>
#include <cstdlib>

namespace mv {

namespace gui = platform::gui;

namespace {

// Supplies the shell's menus, toolbar buttons, toolbar images and event names for each mode. The
// menu texts are parsed once into shared resources, which the shell builds its menu from and
// shellMenuEvents walks for names. Menu and toolbar are tied together by numbers alone: a button's
// menuId has to be an item id in the same mode's text, and its image number is the position of a
// glyph in the strip. Renumbering an item or moving a glyph therefore needs the matching change in
// the button list.
constexpr std::string_view kMenAdmin = R"MENU(menu MENADMIN
popup _EINRICHTEN "&Einrichten" id=4801
  item 4601 EINRICHTEN "Zeugnisabschnitt"
  item 4607 ZEUGNISABSCHNITTE "Zeugnis-Abschnitte verwalten"
  item 4602 NETZWERK "Netzwerkfunktionen"
  item 4603 SETUP "Programmeinstellungen"
  item 4950 NEUPASSWORT_LEHRKRAFT "Passwort Lehrkräfte"
  item 4951 NEUPASSWORT_ADMIN "Passwort Admin"
  item 4604 VERKNUEPFUNG "Client einrichten"
  separator
  item 4605 MAILVERSAND "Mail-Versand" description="Mailnachricht an Lehrkräfte versenden"
  item 4606 TESSARONKOMPLETT1 "Export: Tessaron mit Daten"
  separator
  item 4608 KLASSEN_FORMULAR "Zeugnisformular"
  separator
  item 4609 FILEEXIT "Beenden"
end
popup _BEARBEITEN "&Bearbeiten" id=4802
  popup BEARBEITEN_NOTENKARTEIKARTE "Notenkarteikarte" id=4803
    item 4611 NKK_TRANSFER "Noten in Karteikarte übertragen"
    item 4612 NKK_FAECHERKANON "Fächerkanon einsehen"
    item 4613 NKK_EXPORT "Für VELMARKISTE exportieren"
    item 4614 NOTENKARTEIKARTE "Notenkarteikarte"
  end
  popup BEARBEITEN_FORMULARE "Formulare" id=4804
    item 4615 ZEUGNISEDIT "Zeugnisse"
    item 4616 DECKBLATTEDIT "Deckblätter"
    item 4617 BEIBLATTEDIT "Beiblätter"
    item 4618 LERNSTANDSBERICHT "Lernstandsberichte"
  end
  popup BEARBEITEN_KLASSEN "Klassen" id=4805
    item 4761 KLASSEN_NOTENART "Notenart"
    item 4762 KLASSEN_BGANG "Bildungsgang"
    item 4763 KLASSEN_LEHRER "Klassenlehrer"
    item 4764 KLASSEN_SPRACHEN "Fremdsprachen und Religion"
    item 4765 ZEUGNISDATUM "Zeugnisdatum"
    separator
    item 4619 KILLKLASSE "Klasse löschen"
  end
  separator
  item 4621 NOTENWORTE "Notenworte"
  item 4900 FAECHERKANON "Fächerkanon"
  item 4622 TEXTBEREICHE "Textbereiche"
  item 4623 TEXTFORMAT "Textformat"
  separator
  item 4625 KILLEINGABEN "Eingaben löschen"
  separator
  item 4940 ALLGEMEINE_BEURTEILUNG "Allgemeine Beurteilung / Kompetenzraster"
end
popup _VERWALTEN "&Verwalten" id=4806
  popup VERWALTEN_FORMULARE "Formulare" id=4807
    item 4930 ZEUGNISVERWALTEN "Zeugnisse"
    item 4931 ZEUGNISNEU "Neues Zeugnisformular"
    item 4631 DECKBLATTVERWALTEN "Deckblätter"
    item 4632 BEIBLATTVERWALTEN "Beiblätter"
  end
  item 4633 FORMULIERUNGEN "Formulierungshilfen"
  item 4941 BEURTEILUNG_VERWALTEN "Beurteilungs-Sätze"
end
popup _DRUCKEN "&Drucken" id=4808
  item 4661 ZEUGNISDRUCKSTART "Zeugnisse"
  item 4662 NOTENLISTESTART "Klassen-Notenlisten"
  item 4663 NACHDRUCK "Abschlusszeugnisse nachdrucken"
  item 4664 DECKBLATTDRUCK "Deckblätter"
  item 4665 BEIBLATTDRUCK "Beiblätter"
  item 4666 NOTENKKSTART "Notenkarteikarten"
end
popup _IMPORTIEREN "&Importieren" id=4809
  item 4641 IMPORT_EXAMORA_HS "Examora-HS-Daten"
  item 4642 IMPORT_EXAMORA_WRS "Examora-WRS-Daten"
  item 4643 IMPORT_EXAMORA_RS "Examora-RS-Daten"
  separator
  popup IMPORTIEREN_TESSARON "Tessaron..." id=4810
    item 4645 IMPORT_TESSARONNOTEN "Noten"
    item 4646 IMPORT_TESSARONTEXTE "Texte"
  end
end
popup _WEITERES "&Weiteres" id=4811
  item 4671 BENUTZER "Benutzerinfo"
  item 4672 XQUSERINFO "Benutzeranzahl / Zugang"
  item 4673 PROTOKOLL "Benutzerprotokoll"
  separator
  item 4675 REORGANISATION "Daten reorganisieren"
  item 4676 FILECHECK "Datenbanken überprüfen"
  separator
  popup WEITERES_SICHERHEITSKOPIE "Sicherheitskopie" id=4812
    item 4678 BACKUP "Schreiben"
    item 4679 RESTORE "Lesen"
  end
  popup WEITERES_COMPUTERUMZUG "Computerumzug" id=4813
    item 4681 UMZUGSICHERN "Daten sichern"
    item 4682 UMZUGEINLESEN "Daten einlesen"
  end
  separator
  item 4684 ZEIGESTARTFENSTERADMIN "Lehrkräfte-Modul"
  separator
  popup WEITERES_EXTRAS "Extras" id=4814
    item 4686 FREIERZUGRIFF "Freier Zugriff"
    item 4687 RESTOREORIGINALFENSTER "Fensterangaben zurücksetzen"
    separator
    item 4689 UPDATERAUS "Service-Ausstieg"
  end
end
popup _HILFE "&Hilfe" id=4815
  item 4691 HELPINDEX "Inhalt"
  item 4692 XQHANDBUCH "Handbuch"
  separator
  popup HILFE_INFOS_IM_INTERNET "Infos im Internet" id=4816
    item 4694 XQINTERNET "Merovista im Internet"
    item 4695 INTERNETHOTLINE "Hotline"
    item 4696 GETXQFEEDS "XQ-Nachrichten"
  end
  item 4697 FERNWARTUNG "Fernwartung"
  popup HILFE_UPDATES "Updates über Internet" id=4817
    item 4698 INETUPDATE "Programm-Updates"
    item 4699 INETUPDATEFORMULARE "Formulare-Updates"
  end
  separator
  item 4651 SHOWPATCHES "Programmänderungen"
  item 4652 SYSTEMINFO "Systeminfo"
  item 4653 HELPABOUTDIALOG "Über"
end
)MENU";

// Events shared with the administrator menu keep their names but have other ids, for example
// REORGANISATION is 4711 here and 4675 there; dispatch goes by name, so both reach the same
// command. The shortcut of 4730 stands twice, as label text and in the accelerator line at the
// end, and the two must be changed together. In a raw string the \t of that label stays a
// backslash and a t, not a tab character.
constexpr std::string_view kEmptyShellMenu = R"MENU(menu EMPTYSHELLMENU
popup DATEN "&Daten" id=4751
  popup DATEN_EINLESEN "Einlesen" id=4752
    popup DATEN_EINLESEN_STAMMDATEN "Stammdaten" id=4753
      item 4701 EINLESENDIREKT "von VELMARKISTE direkt"
      item 4702 EINLESENDISK "von Diskette/USB-Stick..."
    end
  end
  separator
  item 4709 FILEEXIT "Beenden"
end
popup _WEITERES "&Weiteres" id=4754
  item 4711 REORGANISATION "Daten reorganisieren"
  item 4712 FILECHECK "Datenbanken überprüfen"
  separator
  popup WEITERES_EXTRAS "Extras" id=4755
    item 4714 RESTOREORIGINALFENSTER "Fensterangaben zurücksetzen"
    separator
    item 4716 UPDATERAUS "Service-Ausstieg"
  end
end
popup _HILFE "&Hilfe" id=4756
  item 4721 HELPINDEX "Inhalt"
  item 4722 XQHANDBUCH "Handbuch"
  separator
  popup HILFE_INFOS_IM_INTERNET "Infos im Internet" id=4757
    item 4724 XQINTERNET "Merovista im Internet"
    item 4725 INTERNETFORUM "XQ-Forum"
    item 4726 INTERNETHELPDESK "XQ-HelpDesk"
    item 4727 INTERNETHOTLINE "Hotline"
    item 4728 GETXQFEEDS "XQ-Nachrichten"
    separator
    item 4730 FERNWARTUNG "Fernwartung\tSTRG+F"
  end
  separator
  item 4731 SHOWPATCHES "Programmänderungen"
  item 4732 SYSTEMINFO "Systeminfo"
  item 4733 HELPABOUTDIALOG "Über"
end
accelerator 4730 Ctrl+F
)MENU";

// The MENU delimiter of the raw string is needed here: labels such as "Verbale Beurteilung (Datei
// 1)" contain a closing bracket followed by a quote, which would end a literal without a
// delimiter. Names ending in _TSR keep a teacher item apart from the administrator's item of the
// same label, as with BACKUP_TSR and BACKUP. Names without it, such as KILLEINGABEN, run the same
// registered command in both menus.
constexpr std::string_view kMenShellTsr = R"MENU(menu MENSHELL_TSR
popup DATEN "&Daten" id=18001
  item 17887 ZEUGNIS "Zeugnis-Eingaben"
  separator
  popup DATEN_EINLESEN "Einlesen" id=18002
    item 17890 IMPORT_MEROVISTA "Klassendaten aus Merovista"
    item 17891 EINLESEN_XQNV "Fachnoten aus Notenverwaltung"
  end
  item 17892 EXPORT_MEROVISTA_MENU "Export für Merovista"
  separator
  item 17894 SETUP_TSR "Programm-Einstellungen"
  separator
  item 17896 FILEEXIT "Beenden"
end
popup _BEARBEITEN "&Bearbeiten" id=18003
  item 17898 KILLEINGABEN "Eingaben löschen"
end
popup _DRUCKEN "D&rucken" id=18004
  item 17900 ZEUGNISDRUCKSTART_TSR "Zeugnisse"
  item 17901 NOTENLISTESTART_TSR "Notenliste"
  separator
  popup DRUCKEN_FORMULIERUNGSHILFEN "Formulierungshilfen" id=18005
    item 17904 DRUCK_HINWEISE "Hinweise"
    item 17905 DRUCK_AGS "AGS / EBAs"
    item 17906 DRUCK_VERBAL1 "Verbale Beurteilung (Datei 1)"
    item 17907 DRUCK_VERBAL2 "Verbale Beurteilung (Datei 2)"
    popup DRUCKEN_FORMULIERUNGSHILFEN_GRUNDSCHULE "Grundschule" id=18006
      popup DRUCKEN_FORMULIERUNGSHILFEN_GRUNDSCHULE_KLASSE_1 "Klasse 1" id=18007
        item 17910 DRUCK_VERHALTEN1 "Verhalten"
        item 17911 DRUCK_ARBEITEN1 "Arbeiten"
        item 17912 DRUCK_LERNEN1 "Lernen"
      end
      popup DRUCKEN_FORMULIERUNGSHILFEN_GRUNDSCHULE_KLASSE_2 "Klasse 2" id=18008
        item 17914 DRUCK_VERHALTEN2 "Verhalten"
        item 17915 DRUCK_ARBEITEN2 "Arbeiten"
        item 17916 DRUCK_LERNEN2 "Lernen"
      end
    end
    item 17917 DRUCK_PROJEKT "Projektbeurteilung"
  end
end
popup _WEITERES "&Weiteres" id=18009
  item 17919 REORGANISATION_TSR "Daten reorganisieren"
  item 17920 FILECHECK_TSR "Datenbanken überprüfen"
  separator
  popup WEITERES_SICHERHEITSKOPIE "Sicherheitskopie" id=18010
    item 17923 BACKUP_TSR "Schreiben"
    item 17924 RESTORE_TSR "Lesen"
    separator
    item 17926 BACKUPDATUM_TSR "Backup-Info"
  end
  popup WEITERES_EXTRAS "Extras" id=18011
    item 17928 NEUPASSWORT_TSR "Passwort ändern"
    separator
    item 17930 RESTOREORIGINALFENSTER_TSR "Fensterangaben zurücksetzen"
    item 17931 UPDATERAUS "Updateausstieg"
    item 17932 TEXTCONTROLS "XQTextControls installieren"
  end
end
popup _HILFE "&Hilfe" id=18012
  item 17934 HELPINDEX "Inhalt"
  item 17935 XQHANDBUCH "Handbuch"
  separator
  item 17937 HELPABOUTDIALOG "Über"
  separator
  item 17939 INETUPDATE_TSR "Updates über Internet"
  item 17940 FERNWARTUNG_TSR "Fernwartung"
  separator
  popup HILFE_INFOS_IM_INTERNET "Infos im Internet" id=18013
    item 17943 FAQ "FAQ zu Tessaron"
    item 17944 GETXQFEEDS "XQ-Nachrichten"
    item 17945 INTERNETHOTLINE "Hotline"
    separator
    item 17947 XQINTERNET "Halvoris"
  end
  separator
  item 17949 SHOWPATCHES "Programmänderungen"
  item 17950 SYSTEMINFO "Systeminfo"
end
)MENU";

gui::MenuResource parsed(std::string_view text) {
  // The texts are part of the program: a fault in them is a programming error found by the tests.
  auto result = gui::parseMenuResource(text);
  if (!result) {
    std::fprintf(stderr, "Menü fehlerhaft: %s\n", result.status().message().c_str());
    // No caller has to handle a missing menu: either a resource comes back or the process ends
    // here, with the parser's message already on stderr.
    std::abort();
  }
  // The result is a local about to go, so the item tree is moved out instead of copied.
  return std::move(*result);
}

// Walks the tree depth first and appends to one shared list, so a popup's items land where the
// popup stands. For the first popup of the user menu this gives EINLESENDIREKT, EINLESENDISK,
// FILEEXIT. Separators and items without a name add nothing.
void collectEvents(const std::vector<gui::MenuItemResource>& items, std::vector<std::string>& out) {
  for (const auto& item : items) {
    if (item.kind == gui::MenuItemResource::Kind::Popup) {
      collectEvents(item.items, out);
    } else if (item.kind == gui::MenuItemResource::Kind::Item && !item.name.empty()) {
      out.push_back(item.name);
    }
  }
}

}  // namespace

// Gives the raw text without parsing it, so a fault in it does not show up here.
std::string_view shellMenuText(ShellMode mode) {
  switch (mode) {
    case ShellMode::Admin: return kMenAdmin;
    case ShellMode::Teacher: return kMenShellTsr;
    case ShellMode::User: break;
  }
  // Reached for User and for a value outside the enum, so every path returns a menu.
  return kEmptyShellMenu;
}

// The first call parses all three texts, whichever mode is asked for, so a fault in one menu ends
// the program even when another mode is running. Later calls only pick one. The statics live until
// the program ends, so the returned reference may be kept.
const gui::MenuResource& shellMenuResource(ShellMode mode) {
  static const gui::MenuResource admin = parsed(kMenAdmin);
  static const gui::MenuResource user = parsed(kEmptyShellMenu);
  static const gui::MenuResource teacher = parsed(kMenShellTsr);
  switch (mode) {
    case ShellMode::Admin: return admin;
    case ShellMode::Teacher: return teacher;
    case ShellMode::User: break;
  }
  return user;
}

// The order of the rows is the order on screen. The shell reads the list twice, once to append the
// buttons and once to give the menu items the same images, so a row changed here also changes the
// picture beside its menu item.
const std::vector<ToolbarButton>& shellToolbar(ShellMode mode) {
  // A gap takes no image number: the button after it goes on with 3, the third glyph of the strip.
  // The null tip of a gap row is never read, because the shell tests menuId for 0 first.
  static const std::vector<ToolbarButton> admin = {
      {1, 4602, "Netzwerkfunktionen"},
      {2, 4605, "Mailnachricht an Lehrkräfte versenden"},
      {0, 0, nullptr},
      {3, 4691, "Hilfe aufrufen"},
      {4, 4609, "Programm beenden"},
  };
  // Seven buttons and two gaps, so the image numbers run from 1 to 7 and need seven glyphs in the
  // teacher strip.
  static const std::vector<ToolbarButton> teacher = {
      {1, 17887, "Zeugnisdaten erfassen/drucken"},
      {2, 17894, "Programm-Einstellungen"},
      {3, 17900, "Zeugnisse drucken"},
      {4, 17919, "Daten reorganisieren"},
      {0, 0, nullptr},
      {5, 17934, "Hilfe aufrufen"},
      {6, 17939, "Update über Internet"},
      {0, 0, nullptr},
      {7, 17896, "Programm beenden"},
  };
  // An empty list rather than a null result lets the shell loop over it like the others; it hides
  // the toolbar in this mode.
  static const std::vector<ToolbarButton> none;
  switch (mode) {
    case ShellMode::Admin: return admin;
    case ShellMode::Teacher: return teacher;
    case ShellMode::User: break;
  }
  return none;
}

// Paints the images at run time, so no picture file has to be shipped. Drawing text with QPainter
// needs the GUI application object, so call this only after that exists.
QImage shellToolbarStrip(ShellMode mode) {
  // Simple glyphs: a coloured tile with a letter, one per image number. The top-left pixel is the
  // mask colour of the strip, so the tile leaves a one-pixel margin in that colour.
  struct Glyph { QColor colour; char letter; };
  // The position in the list is the image number less one: 'N' is image 1 and belongs to button
  // 4602, 'X' is image 4 and belongs to 4609. Insert a glyph in the middle and the image numbers
  // after it shift.
  const std::vector<Glyph> admin = {{QColor(40, 110, 190), 'N'}, {QColor(200, 120, 30), '@'},
                                    {QColor(60, 150, 60), '?'}, {QColor(170, 40, 40), 'X'}};
  // Same rule as for the administrator: 'Z' is image 1 for item 17887, 'X' is image 7 for item
  // 17896.
  const std::vector<Glyph> teacher = {{QColor(40, 110, 190), 'Z'}, {QColor(110, 110, 110), 'E'},
                                      {QColor(60, 150, 60), 'D'}, {QColor(140, 90, 160), 'R'},
                                      {QColor(60, 150, 60), '?'}, {QColor(200, 120, 30), 'U'},
                                      {QColor(170, 40, 40), 'X'}};
  // The user mode has no glyphs of its own and gets the administrator's strip, which no button of
  // that mode refers to.
  const std::vector<Glyph>& glyphs = mode == ShellMode::Teacher ? teacher : admin;
  // One 16-pixel cell per glyph: 64 pixels wide for four, 112 for seven. The format has no alpha
  // channel, which is why transparency depends on a mask colour.
  QImage strip(16 * int(glyphs.size()), 16, QImage::Format_RGB32);
  // A new QImage starts with undefined pixels, so the fill has to come before any drawing. No tile
  // may use this grey, or it would count as mask too.
  strip.fill(QColor(192, 192, 192));
  QPainter p(&strip);
  QFont font = p.font();
  // Set in pixels, not points, so the letter fits the 14-pixel tile whatever the screen
  // resolution.
  font.setPixelSize(11);
  font.setBold(true);
  p.setFont(font);
  for (size_t i = 0; i < glyphs.size(); ++i) {
    // The third glyph (i = 2) covers x 33 to 46, leaving columns 32 and 47 of its cell in the mask
    // colour.
    QRect tile(int(i) * 16 + 1, 1, 14, 14);
    p.fillRect(tile, glyphs[i].colour);
    p.setPen(Qt::white);
    // The letter is a single char, so a glyph has to be a plain ASCII character.
    p.drawText(tile, Qt::AlignCenter, QString(QChar(glyphs[i].letter)));
  }
  return strip;
}

// The shell's constructor registers these as known names, so choosing an item that has neither
// command nor window class brings the notice instead of only a log line. The list is built anew at
// each call, but the menu behind it is parsed only once.
std::vector<std::string> shellMenuEvents(ShellMode mode) {
  std::vector<std::string> out;
  collectEvents(shellMenuResource(mode).items, out);
  return out;
}

}  // namespace mv

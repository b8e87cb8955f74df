// The files of the running school: every folder of its tree and every table file, each named here once.
// Code that opens a school table builds its path from these functions; no other file spells a table's
// file name or works out a folder of the tree itself.
//
// Rules:
//  - A folder is read from its path key of the settings store when asked (the keys change when a
//    report period is activated), with exactly one trailing separator; a key that is not set gives "",
//    never the file-system root.
//  - The school root is CINIPFAD; while that is not set, the parent of the data folder. The wording
//    library, the grade index cards and the first data folder lie in the school root, the school list
//    in the installation root above it.
//  - File names are written as the tables are declared; the file itself is found without regard to
//    case. Where an operation writes a name with other letter case and that spelling is seen (a
//    protocol line, a dated copy's name, the table check's list), the spelling is given beside the name.
#pragma once

#include <string>
#include <string_view>

namespace mv {

// ---- folders (each ends in one separator, "" when its key is not set) ----

std::string programFolder();    // CPRGPFAD
std::string schoolRoot();       // CINIPFAD, else the parent of the data folder
std::string dataFolder();       // CDATPFAD: the data folder of the active report period
std::string formsFolder();      // CFORMPFAD
std::string reportFolder();     // CREPPFAD
std::string updateFolder();     // CUPDATEPFAD
std::string tempFolder();       // CTEMPPFAD
std::string wordingFolder();    // school root + "Formulierungen"
std::string indexCardFolder();  // school root + "NKK"
std::string firstDataFolder();  // school root + "MRVDaten": the first data folder, the template of the periods
std::string installationRoot(); // the parent of the school root
std::string importFolder();     // school root + "Import": what the exam and master-data imports bring in
std::string mailErrorFolder();  // the parent of the data folder + "Fehler": the failed general mails
// The administration program's system folder beside the given data folder: its parent + "XQSystem".
std::string adminSystemFolderBeside(std::string_view folder);

// ---- table files of the data folder ----

constexpr std::string_view pupilTable() { return "Schueler.dbf"; }
constexpr std::string_view classTable() { return "Klassen.dbf"; }
constexpr std::string_view canonTable() { return "FaecherKanon.dbf"; }
// The canon as the reorganisation, the corrections and the update merge write it.
constexpr std::string_view canonTableMerged() { return "Faecherkanon.dbf"; }
constexpr std::string_view canonIndexMerged() { return "Faecherkanon.cdx"; }
constexpr std::string_view canonIndexBase() { return "FAECHERKANON"; }  // its compound index, without extension
constexpr std::string_view canonCorrectionTable() { return "Korrektur_Faecherkanon.dbf"; }
constexpr std::string_view newCanonTable() { return "Neu_FaecherKanon.dbf"; }
constexpr std::string_view subjectTable() { return "Faecher.dbf"; }
constexpr std::string_view gradeTable() { return "Noten.dbf"; }
constexpr std::string_view gradeWordsTable() { return "NotenWorte.dbf"; }
constexpr std::string_view gradeWordsIndex() { return "NotenWorte.cdx"; }
constexpr std::string_view verbalTable() { return "Verbal.dbf"; }
// The texts of a return set from the teacher edition (with its memo file "Verbal_Trans.fpt").
constexpr std::string_view transferTextTable() { return "Verbal_Trans.dbf"; }
constexpr std::string_view assessmentTable() { return "Beurteilung.dbf"; }
constexpr std::string_view assessmentSheetTable() { return "Beurteilung_S.dbf"; }
constexpr std::string_view teacherMailTable() { return "Lehrer_Mail.dbf"; }
constexpr std::string_view mailErrorTable() { return "MailFehler.dbf"; }  // in mailErrorFolder()
constexpr std::string_view deletionListTable() { return "ToDelete.dbf"; }  // files to delete at shut-down
constexpr std::string_view statisticsValueListTable() { return "XQ_Werteliste.dbf"; }
// The statistics tables of tracks and base timetables (filled by the statistics standard package).
constexpr std::string_view statisticsTrackTable() { return "XQ_Bildungsgang.dbf"; }
constexpr std::string_view statisticsOfficeTrackTable() { return "XQ_ZUORD_BLDGANG_DIENSTSTELLE.DBF"; }
constexpr std::string_view statisticsTimetableTable() { return "XQ_Bsst_Bldg.dbf"; }
constexpr std::string_view addressTable() { return "Adressen.dbf"; }
// The master-data import's work tables and the teacher table delivered with the master data.
constexpr std::string_view masterDataWorkTable() { return "BestandX.dbf"; }
constexpr std::string_view classImportTable() { return "Klassen_Import.dbf"; }
constexpr std::string_view teacherTable() { return "Lehrer.dbf"; }
constexpr std::string_view assessmentPrintTable() { return "Beurt_Print.dbf"; }  // the assessment sheet's print table
// The pupil tables of a master-data delivery: the administration program's own table (with its memo
// file) and the export table of the pupil data; each comes with its compound index (base name + ".cdx").
constexpr std::string_view adminPupilTable() { return "BESTAND.dbf"; }
constexpr std::string_view adminPupilMemo() { return "Bestand.fpt"; }
// The administration program's pupil table while its data lie enciphered.
constexpr std::string_view adminPupilTableEnciphered() { return "Bestand.xqa"; }
constexpr std::string_view adminExportTable() { return "XQTRANS.dbf"; }

// ---- table files of the school root ----

constexpr std::string_view periodTable() { return "Zeitabschnitt.dbf"; }
// The report periods as the table check run lists and packs them.
constexpr std::string_view periodTableChecked() { return "ZeitAbschnitt.dbf"; }
constexpr std::string_view formVersionTable() { return "FormularVersion.dbf"; }
constexpr std::string_view userTable() { return "MerovistaUser.dbf"; }
constexpr std::string_view userLogTable() { return "Merovista_Log.dbf"; }
constexpr std::string_view userLogPrintCopy() { return "XQ1Log.dbf"; }  // the log's copy for each print
constexpr std::string_view communitySchoolTable() { return "Def_GMS.dbf"; }

// ---- table files of the grade index card folder ----

constexpr std::string_view indexCardPupilTable() { return "NKK_Schueler.dbf"; }
constexpr std::string_view indexCardSubjectTable() { return "NKK_Faecher.dbf"; }
constexpr std::string_view indexCardGradeTable() { return "NKK_Noten.dbf"; }
// The copy of the active period's class table that the index-card export makes beside them.
constexpr std::string_view indexCardClassTable() { return "NKK_Klassen.dbf"; }
// The base name of the grade index card window's own row table in the temporary folder; each window
// adds the process id and a number, so windows and workstations never share one.
constexpr std::string_view indexCardRowTableBase() { return "NKK_Karte"; }

// ---- table files of the forms folder ----

constexpr std::string_view formsTable() { return "Formulare.dbf"; }
constexpr std::string_view formsIndex() { return "Formulare.cdx"; }
constexpr std::string_view formsWorkTable() { return "FORMULARE_X.dbf"; }  // the widened catalogue being built
constexpr std::string_view coverSheetTable() { return "Deckblaetter.dbf"; }
constexpr std::string_view supplementSheetTable() { return "Beiblaetter.dbf"; }

// ---- table files of the wording folder ----

constexpr std::string_view wordingTable() { return "MRVTexte.dbf"; }
constexpr std::string_view wordingIndex() { return "MRVTexte.cdx"; }  // its compound index (order "Rang")
constexpr std::string_view wordingWorkTable() { return "MRVTEXTE_X.dbf"; }  // the converted library being built
// The template's copies of the delivered wordings that the full data update takes: every wording with
// its grade (with its index, order "Rang") and the community-school wordings (text kind 12).
constexpr std::string_view wordingsWithGradesTable() { return "MRVTexte_mit_Noten.dbf"; }
constexpr std::string_view communitySchoolWordingsTable() { return "MRVTexte_GMS.dbf"; }
constexpr std::string_view textKindTable() { return "Def_Texte.dbf"; }
constexpr std::string_view textAreaTable() { return "Def_Bereiche.dbf"; }
constexpr std::string_view textAreaIndex() { return "Def_Bereiche.cdx"; }  // orders "Bereich_ID", "TEXTE_ID", "SORTER"
// The older per-area wording tables that the conversion into the wording table reads.
constexpr std::string_view legacyNotesTable() { return "Hinweise.dbf"; }
constexpr std::string_view legacyVerbal1Table() { return "Verbal1.dbf"; }
constexpr std::string_view legacyVerbal2Table() { return "Verbal2.dbf"; }
constexpr std::string_view legacyGroupsTable() { return "AGs.dbf"; }
constexpr std::string_view legacyConduct1Table() { return "Verh1.dbf"; }
constexpr std::string_view legacyConduct2Table() { return "Verh2.dbf"; }
constexpr std::string_view legacyWork1Table() { return "Arbeit1.dbf"; }
constexpr std::string_view legacyWork2Table() { return "Arbeit2.dbf"; }
constexpr std::string_view legacyLearning1Table() { return "Lernen1.dbf"; }
constexpr std::string_view legacyLearning2Table() { return "Lernen2.dbf"; }
constexpr std::string_view legacyProjectTable() { return "Proj_Verbal.dbf"; }

// ---- other files of the school tree ----

// Live registrations of the running programs (byte-range locks, no content), beside the user table.
constexpr std::string_view userLockFile() { return "MerovistaUser.lck"; }
// The salted hashes of the school edition's program passwords.
constexpr std::string_view passwordStoreFile() { return "MerovistaPasswort.ini"; }
// The transition lock of a data folder (a byte-range lock, no content), in the data folder.
constexpr std::string_view transitionLockFile() { return "MerovistaZugang.lck"; }
// The pupil table enciphered: while it lies in a data folder, that folder's data are enciphered.
constexpr std::string_view pupilTableEnciphered() { return "Schueler.XQA"; }
// The proxy of the school's internet access, [Lumo_PC] "Proxy", in the school root.
constexpr std::string_view proxySettingsFile() { return "LUMO_PC.ini"; }
// The report of the user log's print, in the report folder.
constexpr std::string_view userLogReport() { return "!PROTOK1.RPT"; }
// The school's address lines ([Schuladresse]) kept by the family's other programs, in the data folder.
constexpr std::string_view schoolAddressSettingsFile() { return "XQSystem.ini"; }
// The settings file of the family's pupil administration, in the school root (read only).
constexpr std::string_view familySettingsFile() { return "VELMARK.ini"; }
// The fixed list projects: the assessment sheet and the grade list in the forms folder, the wording list in the report folder.
constexpr std::string_view assessmentSheetProject() { return "Raster.lst"; }
constexpr std::string_view gradeListProject() { return "Notenliste.lst"; }
constexpr std::string_view wordingListProject() { return "MRVTexte.lst"; }
// The teacher edition's print of the wording library, in the report folder and on the stick.
constexpr std::string_view wordingReportFile() { return "MRVTexte.rpt"; }

// The folder below the school root into which delivered archives are unpacked.
constexpr std::string_view importFolderName() { return "Import"; }

// ---- saved tables and the moving folder ----

// The copies of the pupil and class tables that an import makes before it replaces them, in the data
// folder; beside them dated copies "Schueler_" + DD_MM_YYYY + "__" + hh_mm_ss + ".dbf" (and ".cdx").
constexpr std::string_view pupilTableSaved() { return "Schueler_alt.dbf"; }
constexpr std::string_view classTableSaved() { return "Klassen_alt.dbf"; }
// The folder on a drive that carries a whole school to another computer.
constexpr std::string_view movingFolder() { return "MEROVISTA_Daten_GesamtBackup"; }

// ---- the school's tables on the drive: the teacher package, the teacher edition, the return set ----

// A school table as one of these writes it onto the drive. The letter case of each spelling is what
// the other side and older packages look for (case matters where the drive is read on Linux), so the
// spellings stay byte for byte as they have always been written; each is the school file's name
// without regard to case (the return set's with "_Trans" after the base name). A sealed file is the
// plain one with ".EX1" for the table, ".EX2" for its compound index, ".EX3" for its memo file. A part
// the writer does not carry is "".
struct DriveTable {
  std::string_view schoolFile{};  // the table in the school's tree, as named above
  std::string_view table{}, index{}, memo{};
  std::string_view sealedTable{}, sealedIndex{}, sealedMemo{};
};

// The teacher package (X:\XQ-Export\Tessaron\, the oldest one also on a floppy), in the order of its
// file list: the pupils and texts sealed, the oldest package's plain.
constexpr DriveTable packageCanon() { return {canonTable(), "Faecherkanon.DBF", "Faecherkanon.CDX"}; }
constexpr DriveTable packageClasses() { return {classTable(), "KLASSEN.DBF", "KLASSEN.CDX"}; }
constexpr DriveTable packageTexts() {
  return {verbalTable(), "VERBAL.DBF", "VERBAL.CDX", "VERBAL.FPT", "VERBAL.EX1", "VERBAL.EX2", "VERBAL.EX3"};
}
constexpr DriveTable packageGradeWords() { return {gradeWordsTable(), "Notenworte.dbf", "Notenworte.cdx"}; }
constexpr DriveTable packagePupils() {
  return {pupilTable(), "Schueler.dbf", "Schueler.cdx", "", "Schueler.ex1", "Schueler.ex2", ""};
}
constexpr DriveTable packagePeriods() { return {periodTable(), "Zeitabschnitt.dbf", "Zeitabschnitt.cdx"}; }
constexpr DriveTable packageFormVersions() { return {formVersionTable(), "Formularversion.dbf"}; }
// The floppy of the oldest export carries the master data's export and teacher tables.
constexpr DriveTable packageMasterExport() { return {adminExportTable(), "XQTRANS.DBF", "XQTRANS.CDX"}; }
constexpr DriveTable packageTeachers() { return {teacherTable(), "LEHRER.DBF", "LEHRER.CDX", "LEHRER.FPT"}; }

// The teacher edition's data folder on the stick, as its reading of a package writes the tables (and
// asks the package for them; the package's files are found there without regard to case). The report
// periods keep the package's spelling.
constexpr DriveTable editionCanon() { return {canonTable(), "Faecherkanon.dbf", "Faecherkanon.cdx"}; }
constexpr DriveTable editionClasses() { return {classTable(), "Klassen.dbf", "Klassen.cdx"}; }
constexpr DriveTable editionTexts() {
  return {verbalTable(), "Verbal.dbf", "Verbal.cdx", "Verbal.fpt", "Verbal.ex1", "Verbal.ex2", "Verbal.ex3"};
}
constexpr DriveTable editionGradeWords() { return {gradeWordsTable(), "Notenworte.dbf", "Notenworte.cdx"}; }
constexpr DriveTable editionPupils() {
  return {pupilTable(), "Schueler.dbf", "Schueler.cdx", "", "Schueler.ex1", "Schueler.ex2", ""};
}
// The texts as the reading rebuilds them (each with its pupil's class) and the copy it keeps of them.
constexpr DriveTable editionTextsRebuilt() { return {verbalTable(), "Verbal2.dbf", "Verbal2.cdx", "Verbal2.fpt"}; }
constexpr DriveTable editionTextsOriginal() {
  return {verbalTable(), "Verbal_Original.dbf", "Verbal_Original.cdx", "Verbal_Original.fpt"};
}

// The return set (X:\XQ-Export\TessaronTransfer\): the teacher's pupils and texts, sealed, and the
// plain copies they open to at the school. Its texts' index is never sent; an older run may have left one.
constexpr DriveTable returnPupils() { return {pupilTable(), "Schueler_Trans.dbf", "", "", "Schueler_Trans.ex1"}; }
constexpr DriveTable returnTexts() {
  return {verbalTable(), transferTextTable(), "", "Verbal_Trans.fpt", "Verbal_Trans.ex1", "Verbal_Trans.ex2", "Verbal_Trans.ex3"};
}

// The index-card export (X:\NKK2XQ\), read there by the index-card program.
constexpr DriveTable indexCardExportGrades() { return {indexCardGradeTable(), "NKK_Noten.DBF", "NKK_Noten.CDX"}; }
constexpr DriveTable indexCardExportSubjects() { return {indexCardSubjectTable(), "NKK_Faecher.dbf", "NKK_Faecher.cdx"}; }
constexpr DriveTable indexCardExportClasses() { return {indexCardClassTable(), "NKK_Klassen.dbf", "NKK_Klassen.cdx"}; }

// ---- update tables ----

// The update table delivered for a live table of that file name: "Neu_" + name.
std::string updateTableFor(std::string_view liveTable);
// Its compound index: "Neu_" + base name of the live table + ".cdx".
std::string updateIndexFor(std::string_view liveTable);

// ---- full paths ----

std::string inDataFolder(std::string_view file);
std::string inSchoolRoot(std::string_view file);
std::string inFormsFolder(std::string_view file);
std::string inWordingFolder(std::string_view file);
std::string inIndexCardFolder(std::string_view file);

std::string pupilTablePath();        // data folder + "Schueler.dbf"
std::string classTablePath();        // data folder + "Klassen.dbf"
std::string canonTablePath();        // data folder + "FaecherKanon.dbf"
std::string verbalTablePath();       // data folder + "Verbal.dbf"
std::string gradeWordsTablePath();   // data folder + "NotenWorte.dbf"
std::string periodTablePath();       // school root + "Zeitabschnitt.dbf"
std::string formVersionTablePath();  // school root + "FormularVersion.dbf"
std::string formsTablePath();        // forms folder + "Formulare.dbf"
std::string wordingTablePath();      // wording folder + "MRVTexte.dbf"
std::string textKindTablePath();     // wording folder + "Def_Texte.dbf"
std::string textAreaTablePath();     // wording folder + "Def_Bereiche.dbf"
std::string schoolListTablePath();   // installation root + "MerovistaSchulen.dbf"
// The verbal texts of an exam program's export in the import folder, by exam type: 1 "Verbal_PR_HS.dbf"
// (Hauptschule), 2 "Verbal_PR_WRS.dbf" (Werkrealschule), 3 "Verbal_PR_RS.dbf" (Realschule); "" otherwise.
std::string examTextTablePath(int examType);

// ---- files of the program folder and of the school root that are no tables ----

std::string shortcutCreatorPath();  // program folder + "merovistalink": the shortcut creator
std::string clientPackagePath();    // program folder + "XQTextControlSetup\XQLibZeugClient.msi"
std::string wordingImportNotesPath();  // program folder + "Hinweise_Import_Texte_Merovista.pdf"
// The hint texts that the hint viewer shows, in the school root.
constexpr std::string_view wordingHintFile() { return "Hinweis_Formulierungen.rtf"; }
constexpr std::string_view previewHintFile() { return "Hinweise_zur_Zeugnisvorschau.rtf"; }

// folder followed by name with exactly one separator between them, whatever either side brings.
std::string joinPath(std::string_view folder, std::string_view name);

}  // namespace mv

// The report-card print runs on the shell's report-engine job: a class's print table on one report
// form into the preview (ZEUGNISDRUCK), the same without grades with the imprint choice
// (ZEUGNISDRUCK_EINDRUCK), and the preview of a form over the first record of a print table
// (ZEUGNISDRUCKVORSCHAU). They live above the print engine layer (printengine/), whose protocols they
// run (report_engine.h: begin, declare, start, per record the two per-record calls, declare, print
// while a new page begins, end; the preview and the removal of its files after a sound run).
//
// Rules they keep:
//  - The print parameters (class teacher, level, track, centring, crest, font, size, print setting)
//    come in memory from the caller (the table's builder and the form's catalogue entry); [TEMP] is
//    never read for the print at hand.
//  - A form file is a bare name in the forms folder: one with a folder part or ".." is refused with a
//    message before the engine is asked; an empty one reaches the engine and is told as missing.
//  - Every code but 0 and the cancel (-99) that a run ends with, a failed start included, is told
//    through LLFEHLERMELDUNG with the class name (the table name for a preview) and the form's
//    description (FORMULARBESCHREIB; "unbekannt" for the imprint run).
//  - Label forms (ISLABEL: not ".crd") print one pupil per label and repeat a label on -998 like a
//    card; a class with an odd number of pupils leaves the second half of its last sheet empty (no
//    print call is made for it, so no form without data appears there); the progress ("Ausgabe
//    erfolgt") counts the labels and cards printed and stays within 0..100.
//  - Every started print is ended and the print table closed on every way out; a cancel shows no
//    preview and no message.
// All calls belong to the GUI thread.
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "printengine/report_data.h"
#include "printengine/report_engine.h"

namespace mv {

class WINSHELL;

// Which records of the print table print: true for the table's current record. Empty: all of them.
using PrintRecordFilter = std::function<bool(const platform::DBSERVER& table)>;

// WINSHELL:ZEUGNISDRUCK(class name, form file, pupil condition): the class's print table (REPLACESLASH
// of the class name, in the data folder) in the pupils' order of GETSORTIERUNG.
PrintOutcome ZEUGNISDRUCK(WINSHELL& shell, std::string_view className, std::string_view formFile,
                          const ReportParameters& parameters, const PrintRecordFilter& filter = {});

// WINSHELL:ZEUGNISDRUCK_EINDRUCK(class name, form file, imprint choice): as ZEUGNISDRUCK, without a
// filter and a working folder of its own, each record declared with LLDEFINEDATA_EINDRUCK.
PrintOutcome ZEUGNISDRUCK_EINDRUCK(WINSHELL& shell, std::string_view className, std::string_view formFile,
                                   const ImprintChoice& imprint, const ReportParameters& parameters);

// The declaration of list forms in the preview (LLDEFINEDATA_LERNSTAND of the learning-progress
// reports): installed by that feature; until then a list form's preview says it is not built.
using ListPreviewDeclaration = std::function<bool(platform::report::ReportJob& job, bool listFields,
                                                  const TableStructure& structure, const platform::DBSERVER& table,
                                                  std::string_view tableName)>;
ListPreviewDeclaration setListPreviewDeclaration(ListPreviewDeclaration declaration);

// WINSHELL:ZEUGNISDRUCKVORSCHAU(form file, table name): the first record (the first two for a ".lbl"
// form) of the print table in natural order into the preview, with the school root as working
// folder. ".LBL" anywhere in the name is a label (tested first), ".LST" a list, anything else a card.
PrintOutcome ZEUGNISDRUCKVORSCHAU(WINSHELL& shell, std::string_view formFile, std::string_view tableName,
                                  const ReportParameters& parameters);

// The project of a form file inside the forms folder; nothing (after a message) for a name with a
// folder part or "..". An empty name gives the forms folder, so the engine reports the missing form.
std::optional<QString> formProject(std::string_view formFile, int projectType);

// The class parameters of a print table by its name: the class whose print-table name it is (its
// teacher, level, track, centring and crest from "Klassen.dbf"); the defaults for the sample "Temp"
// and any other table.
PrintParameters classParametersOfTable(std::string_view tableName);

}  // namespace mv

#!/usr/bin/env python3
"""Writes the delivered list projects of the grade index card ("NKK.lst") and the assessment sheet
("Raster.lst") into forms/delivered/Formulare/, in the report engine's project format.

The grade index card: one line per report period with the class, the period, its date, conduct and
participation, the 35 subject columns headed by the track's short names (core subjects shaded, grades
at or above the highlighting threshold in red), the average, the year-report mark and the remark.

The assessment sheet: the school's lines, the school year, the pupil and class, then one line per
statement with its rubric and a cross in the ticked step of the four-step scale, and the place, date
and signature lines at the foot.

Run from the repository root: python3 scripts/forms/make_list_forms.py
"""
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "forms", "delivered", "Formulare")

CARD_COLUMNS = 35
# The threshold as a German decimal ("4,1"): the declaration hands it over as decimal text ("4.1").
THRESHOLD = ("{{Cond(Round(Val(Sonstiges.NoteDezimale), 1) = Val(Sonstiges.NoteDezimale), "
             "Num$(Val(Sonstiges.NoteDezimale), 1), Num$(Val(Sonstiges.NoteDezimale), 2))}}")
BAD = {"bold": True, "color": "#c00000"}


def bad_format(column):
    """The highlighting of grade column NOTE<column>, where the card declares a flag for it."""
    if column > CARD_COLUMNS:
        return []
    return [dict(when="=Schlecht.Schlecht%02d = 1" % column, **BAD)]


def grade_cell(column, width, heading, heading_formats=None, heading_size=6):
    header = {"text": heading, "align": "center", "font": {"bold": True, "size": heading_size}}
    if heading_formats:
        header["formats"] = heading_formats
    return {"width": width, "header": header,
            "body": {"text": "{{Trim$(NOTE%02d)}}" % column, "align": "center", "formats": bad_format(column)}}


def index_card():
    columns = [
        {"width": 12, "header": {"text": "Klasse", "font": {"bold": True}}, "body": {"text": "{{Trim$(KLASSE)}}"}},
        {"width": 26, "header": {"text": "Zeitabschnitt", "font": {"bold": True}},
         "body": {"text": "{{Trim$(ZEITABSCHN)}}"}},
        {"width": 15, "header": {"text": "Datum", "font": {"bold": True}}, "body": {"text": "{{Date$(DATUM)}}"}},
        grade_cell(1, 7, "Verh"),
        grade_cell(2, 7, "Mit"),
    ]
    # Heading k names the subject whose grade the prepared card holds in NOTE<k + 2>.
    for k in range(1, CARD_COLUMNS + 1):
        core = [{"when": "=Kernfach.Kernfach%02d = 1" % k, "fill": "#d9d9d9"}]
        # Narrow columns: a three-letter abbreviation ("REL") still fits in one line.
        columns.append(grade_cell(k + 2, 4.8, "{{Kopfzeile.Kopf%02d}}" % k, core, heading_size=5))
    columns += [
        {"width": 11, "header": {"text": "Schnitt", "font": {"bold": True}, "align": "right"},
         "body": {"text": "{{Cond(SCHNITT = 0, '', Num$(SCHNITT, 2))}}", "align": "right"}},
        {"width": 6, "header": {"text": "JZ", "font": {"bold": True}, "align": "center"},
         "body": {"text": "{{Cond(JAHRESZEUG, 'ja', '')}}", "align": "center"}},
        {"width": 24, "header": {"text": "Bemerkung", "font": {"bold": True}}, "body": {"text": "{{Trim$(BEMERKUNG)}}"}},
    ]
    return {
        "format": "mrv-report",
        "version": 1,
        "kind": "list",
        "page": {"width": 297, "height": 210, "margins": [10, 10, 10, 10]},
        "font": {"family": "Arial", "size": 7},
        "objects": [
            {"id": "Titel", "type": "text", "rect": [10, 10, 120, 8], "font": {"size": 14, "bold": True},
             "text": "Notenkarteikarte"},
            {"id": "Schueler", "type": "text", "rect": [10, 19, 200, 6], "font": {"size": 10},
             "text": "Schülerin/Schüler: {{Sonstiges.SchuelerName}}"},
            {"id": "Noten", "type": "table", "rect": [10, 28, 277, 160], "repeatHeader": True,
             "banding": ["#ffffff", "#f0f0f0"], "padding": 0.5, "grid": {"width": 0.1, "color": "#606060"},
             "columns": columns},
            {"id": "Legende", "type": "text", "rect": [10, 191, 220, 4], "font": {"size": 7, "italic": True},
             "text": "Verh = Verhalten, Mit = Mitarbeit, JZ = Jahreszeugnis; Kernfächer grau hinterlegt; "
                     "rot: Notenwert " + THRESHOLD + " und schlechter"},
            {"id": "Seite", "type": "text", "rect": [237, 191, 50, 4], "align": "right", "font": {"size": 7},
             "text": "Seite {{Page()}}"},
        ],
    }


def assessment_sheet():
    # The steps as the assessment grid's legend names them, so the sheet and the window say the same.
    steps = ["+++ trifft in vollem Umfang zu", "++ trifft meistens zu", "+ trifft gelegentlich zu",
             "- trifft selten zu"]
    columns = [
        {"width": 36, "header": {"text": "Bereich", "font": {"bold": True}},
         "body": {"text": "{{Trim$(RUBRIK)}}", "font": {"bold": True}}},
        {"width": 66, "header": {"text": "Aussage", "font": {"bold": True}}, "body": {"text": "{{Trim$(RTEXT)}}"}},
    ]
    # 17 mm a step: the longest word of the headings, "gelegentlich", fits in one line.
    for n, step in enumerate(steps, start=1):
        columns.append({"width": 17, "header": {"text": step, "align": "center", "font": {"bold": True, "size": 7}},
                        "body": {"text": "{{Cond(CHECK%d, 'X', '')}}" % n, "align": "center",
                                 "font": {"bold": True}}})
    return {
        "format": "mrv-report",
        "version": 1,
        "kind": "list",
        "page": {"width": 210, "height": 297, "margins": [20, 12, 20, 12]},
        "font": {"family": "Arial", "size": 9},
        "objects": [
            {"id": "Schule1", "type": "text", "rect": [20, 12, 170, 6], "font": {"size": 12, "bold": True},
             "align": "center", "text": "{{Kopfbereich.Schulname_Zeile1}}"},
            {"id": "Schule2", "type": "text", "rect": [20, 18, 170, 5], "align": "center",
             "text": "{{Kopfbereich.Schulname_Zeile2}}"},
            {"id": "Schule3", "type": "text", "rect": [20, 23, 170, 5], "align": "center",
             "text": "{{Kopfbereich.Schulname_Zeile3}}"},
            {"id": "Titel", "type": "text", "rect": [20, 31, 110, 8], "font": {"size": 14, "bold": True},
             "text": "Beurteilungsbogen"},
            {"id": "Schuljahr", "type": "text", "rect": [120, 32, 70, 6], "align": "right",
             "text": "Schuljahr {{Kopfbereich.Schuljahr}}"},
            {"id": "Name", "type": "text", "rect": [20, 41, 110, 6], "font": {"size": 10},
             "text": "Name: {{Trim$(Kopfbereich.Vorname)}} {{Trim$(Kopfbereich.Zuname)}}"},
            {"id": "Klasse", "type": "text", "rect": [130, 41, 60, 6], "align": "right", "font": {"size": 10},
             "text": "Klasse: {{Trim$(Kopfbereich.Klasse)}}"},
            {"id": "Raster", "type": "table", "rect": [20, 50, 170, 205], "repeatHeader": True,
             "banding": ["#ffffff", "#f0f0f0"], "padding": 1, "grid": {"width": 0.1, "color": "#606060"},
             "columns": columns},
            {"id": "OrtDatum", "type": "text", "rect": [20, 262, 80, 5],
             "text": "{{Sonstiges.OrtDatum_LEB}} {{Kopfbereich.Zeugnisdatum}}"},
            {"id": "Linie", "type": "line", "from": [110, 268], "to": [190, 268], "pen": {"width": 0.2}},
            {"id": "Unterschrift", "type": "text", "rect": [110, 269, 80, 4], "align": "center",
             "font": {"size": 8}, "text": "Klassenlehrerin / Klassenlehrer"},
            {"id": "Seite", "type": "text", "rect": [20, 280, 170, 4], "align": "right", "font": {"size": 8},
             "text": "Seite {{Page()}}"},
        ],
    }


def compact(value):
    return json.dumps(value, ensure_ascii=False)


def text_of(project):
    """The project as JSON with one object, and one table column, per line."""
    lines = ["{"]
    keys = list(project)
    for i, key in enumerate(keys):
        end = "," if i + 1 < len(keys) else ""
        if key != "objects":
            lines.append("  %s: %s%s" % (compact(key), compact(project[key]), end))
            continue
        lines.append('  "objects": [')
        for j, obj in enumerate(project[key]):
            sep = "," if j + 1 < len(project[key]) else ""
            if "columns" not in obj:
                lines.append("    %s%s" % (compact(obj), sep))
                continue
            head = {k: v for k, v in obj.items() if k != "columns"}
            lines.append("    %s, \"columns\": [" % compact(head)[:-1])
            for c, column in enumerate(obj["columns"]):
                lines.append("      %s%s" % (compact(column), "," if c + 1 < len(obj["columns"]) else ""))
            lines.append("    ]}%s" % sep)
        lines.append("  ]%s" % end)
    lines.append("}")
    return "\n".join(lines) + "\n"


def write(name, project):
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, name), "w", encoding="utf-8") as out:
        out.write(text_of(project))


if __name__ == "__main__":
    write("NKK.lst", index_card())
    write("Raster.lst", assessment_sheet())

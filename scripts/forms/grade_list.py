#!/usr/bin/env python3
"""Writes the delivered grade list "Notenliste.lst" (A4 landscape, one row per pupil, the first 18 of
the grade list's subject slots as columns, poor grades marked, the average at the end):

    scripts/forms/grade_list.py > forms/delivered/Formulare/Notenliste.lst
"""
import json

COLUMNS = 18
# The threshold as a German decimal ("4,1"): the declaration hands it over as decimal text ("4.1").
THRESHOLD = ("{{Cond(Round(Val(Sonstiges.NoteDezimale), 1) = Val(Sonstiges.NoteDezimale), "
             "Num$(Val(Sonstiges.NoteDezimale), 1), Num$(Val(Sonstiges.NoteDezimale), 2))}}")


def cell(text, **extra):
    c = {"text": text}
    c.update(extra)
    return c


def main():
    bold = {"bold": True}
    columns = [
        {"width": 48, "header": cell("Name", font=bold), "body": cell("{{Zuname_s}}, {{Vorname_s}}"),
         "footer": cell("Ende der Liste", font={"italic": True})},
    ]
    for j in range(1, COLUMNS + 1):
        n = "%02d" % j
        columns.append({
            "width": 11.5,
            "header": cell("{{Kopfzeile.Kopf%s}}" % n, align="center",
                           font={"bold": "=Kernfach.Kernfach%s = 1" % n, "size": 7}),
            "body": cell("{{Noten.Note%s}}" % n, align="center",
                         formats=[{"when": "=Schlecht.Schlecht%s = 1" % n, "bold": True,
                                   "color": "#c00000", "fill": "#ffd8d8"}]),
        })
    columns.append({"width": 16, "header": cell("Schnitt", font=bold, align="right"),
                    "body": cell("{{Cond(Schnitt > 0, Num$(Schnitt, 2), '')}}", align="right")})
    project = {
        "format": "mrv-report",
        "version": 1,
        "kind": "list",
        "page": {"width": 297, "height": 210, "margins": [10, 12, 10, 12]},
        "font": {"family": "Arial", "size": 9},
        "layers": [{"name": "Erste Seite", "when": "=Page() = 1"},
                   {"name": "Folgeseiten", "when": "=Page() > 1"}],
        "objects": [
            {"id": "Titel", "type": "text", "rect": [10, 14, 180, 8], "layer": "Erste Seite",
             "font": {"size": 14, "bold": True}, "text": "Notenliste der Klasse {{Sonstiges.Klasse}}"},
            {"id": "Folgetitel", "type": "text", "rect": [10, 14, 180, 8], "layer": "Folgeseiten",
             "text": "Notenliste der Klasse {{Sonstiges.Klasse}} (Fortsetzung)"},
            {"id": "Sortierung", "type": "text", "rect": [190, 15, 97, 6], "align": "right", "font": {"size": 8},
             "text": "{{Cond(Sortierung.Sortierung = '2', 'Sortierung nach Noten-Durchschnitt', 'Klassensortierung')}}"},
            {"id": "Tabelle", "type": "table", "rect": [10, 26, 277, 164], "repeatHeader": True,
             "banding": ["#ffffff", "#eeeeee"], "padding": 1, "grid": {"width": 0.1, "color": "#606060"},
             "columns": columns},
            {"id": "Legende", "type": "text", "rect": [10, 191, 200, 5], "font": {"size": 7},
             "text": "Kernfächer fett; rot markiert: Noten ab " + THRESHOLD},
            {"id": "Seite", "type": "text", "rect": [237, 191, 50, 5], "align": "right", "font": {"size": 8},
             "text": "Seite {{Page()}}"},
        ],
    }
    print(json.dumps(project, ensure_ascii=False, indent=1))


if __name__ == "__main__":
    main()

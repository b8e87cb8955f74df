#!/usr/bin/env python3
"""Writes the text lists of the entry window's "Texte drucken" into forms/delivered/Report/.

Each is a list project of our report engine that lists texts ("rows": "texts"): one row per pupil and
text of the class's print table (table alias "MRV2"): the pupil, the subject's title ("Text.Fach") and
the text as plain text ("Text.Inhalt"). The head shows the report variable "Heading" (the VERBAL
reports only) and "Klasse". Run from anywhere; the files are committed.

Usage: verbal_reports.py [--out DIR]
"""

import argparse
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUT = os.path.join(HERE, "..", "..", "forms", "delivered", "Report")

# file name -> the title of the head (GSB.RPT is printed without "Heading")
REPORTS = {
    "VERBAL.RPT": "{{Heading}}",
    "VERBAL_WRS.RPT": "{{Heading}}",
    "VERBAL_RS.RPT": "{{Heading}}",
    "VERBAL_FS.RPT": "{{Heading}}",
    "VERBAL_GY.RPT": "{{Heading}}",
    "GSB.RPT": "Grundschulbericht",
}


def project(title):
    bold = {"bold": True}
    return {
        "format": "mrv-report",
        "version": 1,
        "kind": "list",
        "rows": "texts",
        "page": {"width": 210, "height": 297, "margins": [20, 15, 20, 15]},
        "font": {"family": "Arial", "size": 10},
        "layers": [
            {"name": "Erste Seite", "when": "=Page() = 1"},
            {"name": "Folgeseiten", "when": "=Page() > 1"},
        ],
        "objects": [
            {"id": "Titel", "type": "text", "rect": [20, 15, 170, 8], "layer": "Erste Seite",
             "font": {"size": 14, "bold": True}, "text": title},
            {"id": "Folgetitel", "type": "text", "rect": [20, 15, 170, 8], "layer": "Folgeseiten", "font": bold,
             "text": title + " (Fortsetzung)"},
            {"id": "Klasse", "type": "text", "rect": [20, 24, 170, 6], "font": {"size": 11},
             "text": "Klasse: {{Klasse}}"},
            {"id": "Tabelle", "type": "table", "rect": [20, 33, 170, 240], "repeatHeader": True,
             "banding": ["#eef6ff", "#ffffff"], "padding": 1, "grid": {"width": 0.1, "color": "#808080"},
             "columns": [
                 {"width": 40, "header": {"text": "Schülerin / Schüler", "font": bold},
                  "body": {"text": "{{Trim$(ZUNAME_S)}}, {{Trim$(VORNAME_S)}}"}},
                 {"width": 35, "header": {"text": "Fach", "font": bold}, "body": {"text": "{{Text.Fach}}"}},
                 {"width": 95, "header": {"text": "Text", "font": bold}, "body": {"text": "{{Text.Inhalt}}"}},
             ]},
            {"id": "Seite", "type": "text", "rect": [20, 280, 170, 5], "align": "right", "font": {"size": 8},
             "text": "Seite {{Page()}}"},
        ],
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=DEFAULT_OUT)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, title in REPORTS.items():
        with open(os.path.join(args.out, name), "w", encoding="utf-8", newline="\n") as f:
            json.dump(project(title), f, ensure_ascii=False, indent=2)
            f.write("\n")


if __name__ == "__main__":
    main()

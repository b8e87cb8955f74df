#!/usr/bin/env python3
"""Writes the delivered report-card forms, their catalogue rows and the delivered subject canon.

Output (all below forms/delivered/ of the repository):
  Formulare/<name>.crd, Formulare/<name>.lbl   the report projects in the report engine's format
  tables/Formulare/Neu_Formulare.tsv             the catalogue rows of those projects
  tables/MRVDaten/Neu_FaecherKanon.tsv           the subject canon the projects are made for

Every project is drawn from one of a few layouts (graded card, verbal card, two-up label,
certificate), so a change of a layout reaches every form. Each form names exactly the subjects of
the canon of its track and levels; the print table of a class declares a graded subject as
"Noten.<short name>" and a verbal one as "Texte.<short name>".

  make_report_cards.py           write the files
  make_report_cards.py --check   compare with the files on disk; exit 1 and name those that differ

Standard library only; the output depends on nothing but this file.
"""

import json
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OUT = os.path.join(ROOT, "forms", "delivered")
FORMS_DIR = os.path.join(OUT, "Formulare")
CATALOGUE = os.path.join(OUT, "tables", "Formulare", "Neu_Formulare.tsv")
CANON = os.path.join(OUT, "tables", "MRVDaten", "Neu_FaecherKanon.tsv")

# Delivered ids of the generated forms: 70000 + 50 * (position of the track in TRACKS) + 6 * (position
# of the band in the track) + the kind's slot, so a form keeps its id when others are added. The fixed
# community-school ids lie above this range.
FIRST_ID = 70000
LAST_ID = 70999
SLOT = {"HJ": 0, "HJ2": 1, "Zeugnis": 2, "Abgang": 3, "Abschluss": 4, "Zertifikat": 5}

CREST = "WappenCL3.jpg"
FONT = "Arial"
FONT_SIZE = 10

# ---------------------------------------------------------------- subjects and canon

S = {  # short name -> name on the report
    "D": "Deutsch", "M": "Mathematik", "SU": "Sachunterricht", "E": "Englisch", "F": "Französisch",
    "L": "Latein", "MU": "Musik", "KU": "Kunst", "BK": "Bildende Kunst", "SP": "Sport",
    "REL": "Religion", "ETH": "Ethik", "G": "Geschichte", "GEO": "Geographie", "GK": "Gemeinschaftskunde",
    "BIO": "Biologie", "PH": "Physik", "CH": "Chemie", "BNT": "Biologie, Naturphänomene und Technik",
    "WBS": "Wirtschaft, Berufs- und Studienorientierung", "TEC": "Technik", "AES": "Alltagskultur, Ernährung, Soziales",
    "INF": "Informatik", "SEM": "Seminarkurs", "Bem": "Bemerkungen",
}
CORE = {"D", "M", "E"}  # core subjects; the primary tracks count German and mathematics only
PRIMARY_CORE = {"D", "M"}
REMARKS = "Bem"  # every canon ends with the remarks, a verbal subject

PRIMARY = ["D", "M", "SU", "E", "MU", "KU", "SP", "REL"]  # the demo's subjects, in its order
HS = ["D", "M", "E", "REL", "G", "GEO", "BNT", "WBS", "MU", "BK", "SP", "TEC"]
RS = ["D", "M", "E", "F", "REL", "G", "GEO", "BIO", "PH", "CH", "MU", "BK", "SP", "TEC"]
GYM = ["D", "M", "E", "F", "L", "REL", "G", "GEO", "GK", "BIO", "PH", "CH", "MU", "BK", "SP"]
GYM_KURS = ["D", "M", "E", "F", "REL", "G", "GEO", "GK", "BIO", "PH", "CH", "INF", "MU", "BK", "SP", "SEM"]
FOERDER_LOW = ["D", "M", "SU", "MU", "KU", "SP", "REL"]
FOERDER_HIGH = ["D", "M", "E", "REL", "G", "GEO", "BIO", "AES", "MU", "BK", "SP", "TEC"]
GMS = ["D", "M", "E", "REL", "G", "GEO", "BIO", "PH", "CH", "MU", "BK", "SP", "TEC", "AES"]
EXTERNAL_RS = ["D", "M", "E", "G", "GEO", "BIO", "PH", "CH"]
EXTERNAL_HS = ["D", "M", "E", "G", "GEO", "BNT", "WBS"]


class Band:
    """Levels von..bis of a track with one canon: graded ("N"), verbal ("V") or community-school
    level 9 ("gms9": every subject TYP "V", printed through the community-school table)."""

    def __init__(self, von, bis, kind, subjects):
        self.von, self.bis, self.kind, self.subjects = von, bis, kind, subjects

    def levels(self):
        return range(self.von, self.bis + 1)

    def typ(self, kurz):
        if kurz == REMARKS or self.kind in ("V", "gms9"):
            return "V"
        return "N"

    def graded(self):
        """Subjects that print with a grade word (in the community-school table every TYP "V"
        subject except the special kinds is graded)."""
        return [k for k in self.subjects if k != REMARKS and self.kind != "V"]

    def verbal(self):
        return [k for k in self.subjects if k != REMARKS] if self.kind == "V" else []


class Track:
    """A track of the track list: id, name, school-type code, the school's name as the report's second
    line has it ("der Grundschule"), its bands, the final report and whether it has a leaving report."""

    def __init__(self, track_id, name, art, title_name, bands, final=None, leaving=False, external=None):
        self.id, self.name, self.art, self.title_name = track_id, name, art, title_name
        self.bands, self.final, self.leaving, self.external = bands, final, leaving, external


def band(von, bis, kind, subjects):
    return Band(von, bis, kind, subjects + [REMARKS])


# The tracks of GETBILDUNGSGAENGE in its order; final = (level, qualification) of the final report.
TRACKS = [
    Track(590, "Grundschule", "1", "der Grundschule", [band(1, 2, "V", PRIMARY), band(3, 4, "N", PRIMARY)]),
    Track(592, "Hauptschule", "2", "der Hauptschule", [band(5, 9, "N", HS)], final=(9, "Hauptschulabschluss"), leaving=True),
    Track(594, "Realschule", "3", "der Realschule", [band(5, 10, "N", RS)], final=(10, "Realschulabschluss"), leaving=True),
    Track(41, "Förderschule", "4", "des Sonderpädagogischen Bildungs- und Beratungszentrums",
          [band(1, 4, "V", FOERDER_LOW), band(5, 9, "N", FOERDER_HIGH)],
          final=(9, "Abschluss im Förderschwerpunkt Lernen"), leaving=True),
    Track(597, "Gymnasium, 8-jährig", "5", "des Gymnasiums", [band(5, 10, "N", GYM), band(11, 12, "N", GYM_KURS)],
          final=(12, "Allgemeine Hochschulreife"), leaving=True),
    Track(596, "Gymnasium, 9-jährig", "5", "des Gymnasiums", [band(5, 11, "N", GYM), band(12, 13, "N", GYM_KURS)],
          final=(13, "Allgemeine Hochschulreife"), leaving=True),
    Track(36810, "Schulfremde (RS)", "0", "der Realschule", [band(10, 10, "N", EXTERNAL_RS)],
          final=(10, "Realschulabschluss"), external="Realschulabschlussprüfung"),
    Track(36820, "Schulfremde (HS)", "0", "der Hauptschule", [band(9, 9, "N", EXTERNAL_HS)],
          final=(9, "Hauptschulabschluss"), external="Hauptschulabschlussprüfung"),
    Track(36830, "Schulfremde (WRS)", "0", "der Werkrealschule", [band(10, 10, "N", EXTERNAL_HS)],
          final=(10, "Werkrealschulabschluss"), external="Werkrealschulabschlussprüfung"),
    Track(9268, "Werkrealschule", "2", "der Werkrealschule", [band(5, 10, "N", HS)],
          final=(10, "Werkrealschulabschluss"), leaving=True),
    Track(9290, "Gemeinschaftsschule Primarstufe", "7", "der Gemeinschaftsschule – Primarstufe", [band(1, 4, "V", PRIMARY)]),
    Track(9291, "Gemeinschaftsschule Sekundarstufe", "7", "der Gemeinschaftsschule",
          [band(5, 8, "V", GMS), band(9, 9, "gms9", GMS), band(10, 10, "N", GMS)]),
]

CANON_FIELDS = ["ID_FACH", "FACH_NR", "BEZEICH", "KURZ", "TYP", "AUSWAHL", "STUFE", "ID_BILD", "ID_PROFIL",
                "KILL", "GEWICHTUNG", "KERNFACH", "NOTE_NR", "NOTCOUNTED", "AUSWAHLX", "AUSWAHL1", "AUSWAHL2"]


def canon_rows():
    rows, next_id = [], 1
    for t in TRACKS:
        for b in t.bands:
            for level in b.levels():
                core = PRIMARY_CORE if b.subjects[:len(PRIMARY)] == PRIMARY else CORE
                graded = set(b.graded())
                for nr, kurz in enumerate(b.subjects, start=1):
                    rows.append([next_id, nr, S[kurz], kurz, b.typ(kurz), "T", level, t.id, 0, "F",
                                 1 if kurz in graded else 0, "T" if kurz in core else "F", nr, "F", "F", "T", "T"])
                    next_id += 1
    return rows


# ---------------------------------------------------------------- layouts

PAGE = {"width": 210, "height": 297, "margins": [20, 15, 20, 15]}
LEFT, WIDTH = 20, 170
ALIGN = "=Sonstiges.Ausrichtung"  # 1 centres the grade words
PUPIL = "{{Schuelerdaten.Vorname_s}} {{Schuelerdaten.Zuname_s}}"
BORN = "geboren am {{Date$(Schuelerdaten.Geb_Datum)}} in {{Schuelerdaten.Geburtsort}}"
PLACE_DATE = "{{Trim$(Sonstiges.OrtDatum_LEB + ' ' + Sonstiges.Zeugnisdatum)}}"
CAPTION = {"size": 8}


def text(oid, rect, value, **more):
    o = {"id": oid, "type": "text", "rect": rect}
    o.update(more)
    o["text" if isinstance(value, str) else "paragraphs"] = value
    return o


def crest(rect, layer=None):
    o = {"id": "Wappen", "type": "picture", "rect": rect, "file": "=Cond(Sonstiges.Wappen = 1, '%s', '')" % CREST,
         "keepAspect": True, "visible": "=Sonstiges.Wappen = 1"}
    if layer:
        o["layer"] = layer
    return o


def line(oid, x1, y, x2, width=0.3, layer=None):
    o = {"id": oid, "type": "line", "from": [x1, y], "to": [x2, y], "pen": {"width": width}}
    if layer:
        o["layer"] = layer
    return o


# Where a text that runs on goes on, on the pupil's later pages: below the continuation line, above
# the date and the signatures.
NEXT_BOX = [LEFT, 30, WIDTH, 196]


def flowing(oid, rect, source):
    return {"id": oid, "type": "richtext", "rect": rect, "source": source, "overflow": "continue", "nextRect": NEXT_BOX}


def head(title, subtitle, first="Erste Seite"):
    """Crest, school lines, title, track line, school year, class, pupil and birth (top 96 mm)."""
    return [
        crest([95, 10, 20, 24], first),
        text("Schule", [LEFT, 36, WIDTH, 15], ["{{Sonstiges.Schulname_Zeile1}}", "{{Sonstiges.Schulname_Zeile2}}",
                                               "{{Sonstiges.Schulname_Zeile3}}"],
             layer=first, align="center", font={"size": 11, "bold": True}),
        text("Titel", [LEFT, 52, WIDTH, 10], title, layer=first, align="center", font={"size": 18, "bold": True}),
        text("Untertitel", [LEFT, 62, WIDTH, 6], subtitle, layer=first, align="center"),
        text("Schuljahr", [LEFT, 72, 85, 6], "Schuljahr {{Sonstiges.Schuljahr}}", layer=first),
        text("Klasse", [105, 72, 85, 6], "Klasse {{Schuelerdaten.Klasse}}", layer=first, align="right"),
        text("Name", [LEFT, 80, WIDTH, 7], "Vor- und Zuname: " + PUPIL, layer=first, font={"bold": True}),
        text("Geburt", [LEFT, 87, WIDTH, 6], BORN, layer=first),
        line("Kopflinie", LEFT, 95, LEFT + WIDTH, layer=first),
    ]


def conduct(y, layer="Erste Seite"):
    return [
        text("Verhalten", [LEFT, y, 85, 6], "Verhalten: {{Kopfnoten.Verhalten}}", layer=layer),
        text("Mitarbeit", [105, y, 85, 6], "Mitarbeit: {{Kopfnoten.Mitarbeit}}", layer=layer),
    ]


def grade_rows(subjects, y, layer="Erste Seite"):
    """The subjects in two columns: name, then the grade word in a shaded box."""
    objs, rows = [], (len(subjects) + 1) // 2
    for i, kurz in enumerate(subjects):
        col, row = divmod(i, rows)
        x, top = LEFT + col * 88, y + row * 7
        grade = "{{Noten.%s}}" % kurz
        objs.append(text("Fach" + kurz, [x, top, 50, 6], S[kurz], layer=layer, overflow="shrink"))
        objs.append({"id": "Feld" + kurz, "type": "rect", "rect": [x + 50, top - 0.5, 32, 6], "pen": None,
                     "fill": "#ececec", "layer": layer})
        objs.append(text("Note" + kurz, [x + 51, top, 30, 6], grade, layer=layer, align=ALIGN, overflow="shrink"))
    return objs, y + rows * 7


def signatures(seal=True):
    """Place and date, the signature lines of class teacher, head teacher and parents, the seal mark."""
    objs = [
        text("OrtDatum", [LEFT, 238, 100, 6], PLACE_DATE),
        line("LinieKL", LEFT, 256, 80, 0.2),
        text("Klassenlehrer", [LEFT, 257, 60, 4], "Klassenlehrer/in", font=CAPTION),
        text("KLName", [LEFT, 251, 60, 5], "{{Sonstiges.Klassenlehrer}}", font={"size": 8}),
        line("LinieSL", 130, 256, 190, 0.2),
        text("Schulleiter", [130, 257, 60, 4], "Schulleiter/in", font=CAPTION),
        text("SLName", [130, 251, 60, 5], "{{Sonstiges.Schulleiter}}", font={"size": 8}),
        line("LinieEltern", LEFT, 274, 80, 0.2),
        text("Eltern", [LEFT, 275, 60, 4], "Erziehungsberechtigte/r", font=CAPTION),
        text("Kenntnis", [LEFT, 266, 60, 5], "Kenntnis genommen:", font=CAPTION),
    ]
    if seal:
        objs += [
            {"id": "Siegelrahmen", "type": "rect", "rect": [95, 244, 20, 20], "pen": {"width": 0.2, "color": "#808080"}},
            text("Siegel", [95, 251, 20, 5], "Siegel", align="center", font={"size": 7, "color": "#808080"}),
        ]
    return objs


def footer(title):
    return [
        text("Fortsetzung", [LEFT, 18, WIDTH, 6], title + " für " + PUPIL + ", Klasse {{Schuelerdaten.Klasse}} (Fortsetzung)",
             layer="Folgeseiten", font={"bold": True}),
        line("Fortsetzungslinie", LEFT, 25, LEFT + WIDTH, layer="Folgeseiten"),
        text("Seite", [LEFT, 284, WIDTH, 5], "Seite {{Page()}}", align="right", font={"size": 8}),
    ]


def verbal_source(subjects):
    """One plain text of every verbal subject and the remarks, each a paragraph led by its name, so
    the texts run on together onto further pages."""
    parts = []
    for kurz in subjects + [REMARKS]:
        parts.append("'%s: ' + RtfToText(Texte.%s)" % (S[kurz], kurz))
    return "=" + " + '\n\n' + ".join(parts)


def document(kind, objects, label=None, page=None):
    d = {"format": "mrv-report", "version": 1, "kind": kind, "page": page or PAGE}
    if label:
        d["label"] = label
    d["font"] = {"family": "=Sonstiges.Fontname", "size": "=Sonstiges.Fontsize"}
    if kind == "card":
        d["layers"] = [{"name": "Erste Seite", "when": "=Page() = 1"}, {"name": "Folgeseiten", "when": "=Page() > 1"}]
    d["objects"] = objects
    return d


def focus(track):
    """The special-needs focus of the school under the track line, on the forms of the special school."""
    if track is None or track.id != 41:
        return []
    return [text("Foerderschwerpunkt", [LEFT, 67, WIDTH, 5], "Förderschwerpunkt {{Sonstiges.SBBZ_Foerderschwerpunkt}}",
                 layer="Erste Seite", align="center", font={"size": 8},
                 visible="=not Empty(Trim$(Sonstiges.SBBZ_Foerderschwerpunkt))")]


def graded_card(title, subtitle, b, remarks_title="Bemerkungen:", track=None):
    objs = head(title, subtitle) + focus(track) + conduct(98)
    objs.append(text("Leistungen", [LEFT, 107, WIDTH, 6], "Leistungen in den einzelnen Fächern:", layer="Erste Seite",
                     font={"bold": True}))
    rows, y = grade_rows(b.graded(), 115)
    objs += rows
    objs.append(text("BemerkungTitel", [LEFT, y + 3, WIDTH, 6], remarks_title, layer="Erste Seite", font={"bold": True}))
    objs.append(flowing("Bemerkung", [LEFT, y + 10, WIDTH, 226 - y - 10], "=Texte.%s" % REMARKS))
    return document("card", objs + signatures() + footer(title))


def verbal_card(title, subtitle, b, track=None):
    objs = head(title, subtitle) + focus(track) + conduct(98)
    objs.append(text("Beurteilung", [LEFT, 107, WIDTH, 6], "Lern- und Leistungsentwicklung:", layer="Erste Seite",
                     font={"bold": True}))
    objs.append(flowing("Texte", [LEFT, 115, WIDTH, 111], verbal_source(b.verbal())))
    return document("card", objs + signatures() + footer(title))


def label_card(title, subtitle, b):
    """Two reports side by side on an A4 sheet in landscape; each cell is 133.5 by 190 mm."""
    w = 123.5
    objs = [
        {"id": "Rahmen", "type": "rect", "rect": [0, 0, 133.5, 190], "pen": {"width": 0.2}},
        crest([59.25, 3, 15, 18]),
        text("Schule", [5, 22, w, 10], ["{{Sonstiges.Schulname_Zeile1}}", "{{Sonstiges.Schulname_Zeile2}}"],
             align="center", font={"size": 9, "bold": True}),
        text("Titel", [5, 33, w, 8], title, align="center", font={"size": 14, "bold": True}),
        text("Untertitel", [5, 41, w, 5], subtitle, align="center", font={"size": 8}),
        text("Schuljahr", [5, 48, 60, 5], "Schuljahr {{Sonstiges.Schuljahr}}"),
        text("Klasse", [68.5, 48, 60, 5], "Klasse {{Schuelerdaten.Klasse}}", align="right"),
        text("Name", [5, 54, w, 6], PUPIL, font={"bold": True}),
        text("Geburt", [5, 60, w, 5], BORN, font={"size": 8}),
        text("Verhalten", [5, 67, 60, 5], "Verhalten: {{Kopfnoten.Verhalten}}"),
        text("Mitarbeit", [68.5, 67, 60, 5], "Mitarbeit: {{Kopfnoten.Mitarbeit}}"),
    ]
    subjects = b.graded()
    rows = (len(subjects) + 1) // 2
    for i, kurz in enumerate(subjects):
        col, row = divmod(i, rows)
        x, top = 5 + col * 63.5, 75 + row * 6
        objs.append(text("Fach" + kurz, [x, top, 33, 5], S[kurz], overflow="shrink"))
        objs.append(text("Note" + kurz, [x + 33, top, 27, 5], "{{Noten.%s}}" % kurz, align=ALIGN, overflow="shrink"))
    y = 75 + rows * 6 + 2
    objs += [
        text("BemerkungTitel", [5, y, w, 5], "Bemerkungen:", font={"bold": True}),
        {"id": "Bemerkung", "type": "richtext", "rect": [5, y + 6, w, 150 - y - 6], "source": "=Texte.%s" % REMARKS,
         "overflow": "shrink"},
        text("OrtDatum", [5, 152, w, 5], PLACE_DATE),
        line("LinieKL", 5, 172, 60, 0.2),
        text("KLName", [5, 167, 55, 5], "{{Sonstiges.Klassenlehrer}}", font={"size": 7}),
        text("Klassenlehrer", [5, 173, 55, 4], "Klassenlehrer/in", font={"size": 7}),
        line("LinieSL", 73.5, 172, 128.5, 0.2),
        text("SLName", [73.5, 167, 55, 5], "{{Sonstiges.Schulleiter}}", font={"size": 7}),
        text("Schulleiter", [73.5, 173, 55, 4], "Schulleiter/in", font={"size": 7}),
        line("LinieEltern", 5, 184, 60, 0.2),
        text("Eltern", [5, 185, 55, 4], "Erziehungsberechtigte/r", font={"size": 7}),
        {"id": "Siegelrahmen", "type": "rect", "rect": [88, 176, 12, 12], "pen": {"width": 0.2, "color": "#808080"}},
        text("Siegel", [88, 180, 12, 4], "Siegel", align="center", font={"size": 6, "color": "#808080"}),
    ]
    return document("label", objs, label={"columns": 2, "rows": 1, "gap": 10},
                    page={"width": 297, "height": 210, "margins": [10, 10, 10, 10]})


def two_column_template():
    """The template the form editing copies for a new two-up form: no subjects, so it fits every track."""
    b = Band(0, 0, "N", [REMARKS])
    return label_card("Halbjahresinformation", "Vorlage für zwei Zeugnisse auf einem Blatt", b)


def certificate():
    """The certificate of the project work (education plan 2016): pupil, class, school year, the grade
    of the project work and the assessment text of the remarks."""
    objs = head("Zertifikat", "über die Projektarbeit nach dem Bildungsplan 2016") + [
        text("Einleitung", [LEFT, 103, WIDTH, 12],
             PUPIL + " hat im Schuljahr {{Sonstiges.Schuljahr}} an der Projektarbeit teilgenommen.",
             layer="Erste Seite"),
        text("Note", [LEFT, 118, WIDTH, 7], "Bewertung der Projektarbeit: {{Num$(Sonstiges.ProjektDez, 1)}}",
             layer="Erste Seite", font={"bold": True}),
        text("ThemaTitel", [LEFT, 128, WIDTH, 6], "Thema und Beurteilung:", layer="Erste Seite", font={"bold": True}),
        flowing("Bemerkung", [LEFT, 136, WIDTH, 90], "=Texte.%s" % REMARKS),
    ]
    return document("card", objs + signatures() + footer("Zertifikat"))


# ---------------------------------------------------------------- the catalogue

# The forms of the community-school special levels 9 and 10, at their fixed ids: id, description,
# file, level, annual, group, title, kind ("leb": the learning-progress report, remarks on the
# learning progress).
SPECIAL = [
    (71504, "GMS Klasse 9 Halbjahreszeugnis HS-Abschluss", "GMS_9_HJ_HS", 9, False, "Halbjahresinformation",
     "Halbjahreszeugnis", "graded"),
    (71000, "GMS Klasse 9 Lernentwicklungsbericht 1. Halbjahr", "GMS_9_LEB_1", 9, False, "Halbjahresinformation",
     "Lernentwicklungsbericht", "leb"),
    (73026, "GMS Klasse 9 Abschlusszeugnis HS-Abschluss", "GMS_9_Abschluss_HS", 9, True, "Abschlusszeugnis",
     "Abschlusszeugnis", "graded"),
    (71001, "GMS Klasse 9 Lernentwicklungsbericht 2. Halbjahr", "GMS_9_LEB_2", 9, True, "Jahreszeugnis",
     "Lernentwicklungsbericht", "leb"),
    (71499, "GMS Klasse 10 Halbjahreszeugnis HS-/RS-Abschluss", "GMS_10_HJ_Abschluss", 10, False,
     "Halbjahresinformation", "Halbjahreszeugnis", "graded"),
    (71502, "GMS Klasse 10 Halbjahresinformation", "GMS_10_HJ", 10, False, "Halbjahresinformation",
     "Halbjahresinformation", "graded"),
    (73024, "GMS Klasse 10 Abschlusszeugnis HS-Abschluss", "GMS_10_Abschluss_HS", 10, True, "Nachdruck",
     "Abschlusszeugnis", "graded"),
    (80004, "GMS Klasse 10 Abschlusszeugnis RS-Abschluss", "GMS_10_Abschluss_RS", 10, True, "Nachdruck",
     "Abschlusszeugnis", "graded"),
    (71539, "GMS Klasse 10 Zeugnis", "GMS_10_Zeugnis", 10, True, "Jahreszeugnis", "Zeugnis", "graded"),
]
SPECIAL_SUBTITLE = {
    71504: "der Gemeinschaftsschule – Hauptschulabschluss", 73026: "der Gemeinschaftsschule – Hauptschulabschluss",
    71499: "der Gemeinschaftsschule – Hauptschul- oder Realschulabschluss",
    73024: "der Gemeinschaftsschule – Hauptschulabschluss", 80004: "der Gemeinschaftsschule – Realschulabschluss",
}

FORM_FIELDS = ["ID_FORM", "BESCHREIB", "DATEINAME", "SCHULART", "J_ZEUGNIS", "SYSTEM", "FONTNAME", "FONTSIZE",
               "AUSDRUCK", "GRUPPE", "ID_BILD", "AKTUELL", "VON", "BIS"]

FILE_PART = {590: "GS", 592: "HS", 594: "RS", 41: "FS", 597: "G8", 596: "G9", 36810: "SF_RS", 36820: "SF_HS",
             36830: "SF_WRS", 9268: "WRS", 9290: "GMS_P", 9291: "GMS"}


def levels_text(b):
    return "Klasse %d" % b.von if b.von == b.bis else "Klassen %d-%d" % (b.von, b.bis)


def file_levels(b):
    return "%d" % b.von if b.von == b.bis else "%d_%d" % (b.von, b.bis)


def build():
    """Every project (file name -> document) and the catalogue rows, in a fixed order."""
    projects, rows = {}, []

    def add(file, doc, descr, track, b, annual, group, form_id=None, von=None, bis=None, slot=None):
        assert file not in projects, file
        projects[file] = doc
        if form_id is None:
            form_id = FIRST_ID + 50 * TRACKS.index(track) + 6 * track.bands.index(b) + SLOT[slot]
            assert form_id <= LAST_ID and form_id not in [r[0] for r in rows], file
        rows.append([form_id, descr, file, track.art, "T" if annual else "F", "T", FONT, FONT_SIZE, 0, group,
                     track.id, "T", b.von if von is None else von, b.bis if bis is None else bis])

    def layout(title, subtitle, b, track):
        return verbal_card(title, subtitle, b, track) if b.kind == "V" else graded_card(title, subtitle, b, track=track)

    for t in TRACKS:
        for b in t.bands:
            if b.kind == "gms9":
                continue  # the special forms below
            if t.id == 9291 and b.von == 10:
                continue
            stem = "%s_%s" % (FILE_PART[t.id], file_levels(b))
            sub = "%s – %s" % (t.title_name, levels_text(b))
            kurs = t.id in (596, 597) and b.subjects == GYM_KURS + [REMARKS]
            if kurs:
                sub = "%s – Kursstufe" % t.title_name
            if t.external:
                add(stem + "_Zeugnis.crd",
                    graded_card("Zeugnis", "über die %s für Schulfremde" % t.external, b),
                    "%s Zeugnis %s" % (t.name, levels_text(b)), t, b, True, "Jahreszeugnis", slot="Zeugnis")
            else:
                add(stem + "_HJ.crd", layout("Halbjahresinformation", sub, b, t),
                    "%s Halbjahresinformation %s" % (t.name, levels_text(b)), t, b, False, "Halbjahresinformation", slot="HJ")
                if t.id == 590 and b.kind == "N":
                    add(stem + "_HJ.lbl", label_card("Halbjahresinformation", sub, b),
                        "%s Halbjahresinformation %s (2 je Blatt)" % (t.name, levels_text(b)), t, b, False,
                        "Halbjahresinformation", slot="HJ2")
                add(stem + "_Zeugnis.crd", layout("Zeugnis", sub, b, t), "%s Zeugnis %s" % (t.name, levels_text(b)),
                    t, b, True, "Jahreszeugnis", slot="Zeugnis")
            if t.leaving and b.kind == "N":
                add(stem + "_Abgang.crd", graded_card("Abgangszeugnis", sub, b, track=t),
                    "%s Abgangszeugnis %s" % (t.name, levels_text(b)), t, b, True, "Nachdruck", slot="Abgang")
            if t.final and b.von <= t.final[0] <= b.bis:
                level, degree = t.final
                add("%s_%d_Abschluss.crd" % (FILE_PART[t.id], level),
                    graded_card("Abschlusszeugnis", "%s – %s" % (t.title_name, degree), b, track=t),
                    "%s Abschlusszeugnis %s" % (t.name, degree), t, b, True, "Nachdruck", von=level, bis=level,
                    slot="Abschluss")
        if t.id == 9268:
            b = t.bands[0]
            add("Zertifikat_ProjektArbeit_BP2016.crd", certificate(), "Werkrealschule Zertifikat Projektarbeit", t,
                b, True, "Zertifikat", von=8, bis=10, slot="Zertifikat")

    gms = next(t for t in TRACKS if t.id == 9291)
    for form_id, descr, stem, level, annual, group, title, kind in SPECIAL:
        b = next(x for x in gms.bands if x.von == level)
        sub = SPECIAL_SUBTITLE.get(form_id, "der Gemeinschaftsschule – Klasse %d" % level)
        doc = graded_card(title, sub, b,
                          remarks_title="Bemerkungen zur Lernentwicklung:" if kind == "leb" else "Bemerkungen:")
        add(stem + ".crd", doc, descr, gms, b, annual, group, form_id=form_id)

    projects["Vorlage_fuer_2_Spalten.lbl"] = two_column_template()
    return projects, rows


# ---------------------------------------------------------------- writing

def project_text(doc):
    """The project as JSON: the members one per line, each object on a line of its own."""
    out = ["{"]
    members = list(doc.items())
    for i, (key, value) in enumerate(members):
        end = "," if i + 1 < len(members) else ""
        if key in ("objects", "layers"):
            out.append('  "%s": [' % key)
            for j, o in enumerate(value):
                out.append("    " + json.dumps(o, ensure_ascii=False) + ("," if j + 1 < len(value) else ""))
            out.append("  ]" + end)
        else:
            out.append('  "%s": %s%s' % (key, json.dumps(value, ensure_ascii=False), end))
    out.append("}")
    return "\n".join(out) + "\n"


def tsv_text(fields, rows):
    lines = ["\t".join(fields)]
    for r in rows:
        lines.append("\t".join(str(v) for v in r))
    return "\n".join(lines) + "\n"


def outputs():
    projects, rows = build()
    files = {os.path.join(FORMS_DIR, name): project_text(doc) for name, doc in projects.items()}
    files[CATALOGUE] = tsv_text(FORM_FIELDS, rows)
    files[CANON] = tsv_text(CANON_FIELDS, canon_rows())
    return files


def main(argv):
    files = outputs()
    if "--check" in argv:
        differ = []
        for path, content in sorted(files.items()):
            try:
                with open(path, encoding="utf-8", newline="") as f:
                    same = f.read() == content
            except OSError:
                same = False
            if not same:
                differ.append(os.path.relpath(path, ROOT))
        if differ:
            print("Nicht auf dem Stand des Generators (scripts/forms/make_report_cards.py ausführen):")
            for d in differ:
                print("  " + d)
            return 1
        return 0
    for path, content in files.items():
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8", newline="") as f:
            f.write(content)
    print("%d Dateien geschrieben." % len(files))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

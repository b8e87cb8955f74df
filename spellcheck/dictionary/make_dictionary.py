#!/usr/bin/env python3
"""Makes the word list and the affix file of the German dictionary "de_de20062".

Sources (Debian): the stems with their affix flags of aspell-de (de-common.cwl.gz and de_DE-only.cwl.gz,
unpacked with aspell's prezip-bin) and its affix file de_affix.dat (PFX/SFX groups, REP, TRY, SET); the
full forms of wngerman; the committed school word list, abbreviations and replacement pairs.

- The affix file is copied with the committed replacement pairs added to its REP lines (and their
  count); the store parses it, looks words up through it and expands its flags. The expansion is reproduced here as the store does it (one affix at a time, rules whose affix
  holds a capital "I" left out, conditions read as head, excluded or required set and tail).
- A stem listed twice keeps one entry with the flags of both lines.
- A school word without flags (also one aspell-de lists without flags) takes the suffix flags of its
  last part, the longest end of it that the stems, their forms or wngerman know ("Klassenkonferenz"
  those of "Konferenz"), and every form of that part that they know becomes a form of the school word,
  with the suffix flags of that form where it is a stem: "Hauptschulen" (with those of "Schulen"),
  "Nachprüfungen", "Arbeitsblätter" (aspell-de keeps "Schule" and "Schulen", "Blatt" and "Blätter" as
  stems of their own, and wngerman "Prüfungen"). "word/FLAGS" gives its flags, "word/" none.
- A wngerman form is added as a full form only where the stems and their forms (or the form with its
  first letter small) do not reach it.

The word list is written in code page 1252 with LF line ends, its first line the number of entries,
the words sorted code unit by code unit.
The figures of the build (stems, forms, coverage of wngerman) are printed."""

import argparse
import gzip
import os
import subprocess
import sys
import unicodedata


def read_aspell_words(path, prezip):
    """The lines of an aspell word list (gzip around prezip), as text."""
    with open(path, "rb") as f:
        packed = gzip.decompress(f.read())
    unpacked = subprocess.run([prezip, "-d"], input=packed, stdout=subprocess.PIPE, check=True).stdout
    return unpacked.decode("latin-1").split("\n")


def parse_affix(text):
    """The PFX/SFX groups of an affix text as the store reads them: (flag, is_prefix, rules)."""
    groups = []
    for line in text.split("\n")[1:-1]:
        line = line.split("/")[0]
        tokens = line.split(" ")
        keyword = tokens[0].upper()
        if keyword not in ("PFX", "SFX"):
            continue
        values = [t.strip("\r\t") for t in tokens[1:] if t]
        values += [""] * (4 - len(values))
        digits = ""
        for c in values[2]:
            if not c.isdigit():
                break
            digits += c
        if digits and int(digits) > 0:
            groups.append((values[0], keyword == "PFX", []))
        elif groups:
            groups[-1][2].append((values[1], values[2], values[3]))
    return groups


def read_condition(condition):
    head = excluded = required = collector = ""
    negate = opened = False
    for c in condition:
        if c == "[":
            if not opened:
                head, collector, opened = collector, "", True
        elif c == "^":
            negate = True
        elif c == "]":
            if negate:
                excluded = collector
            else:
                required = collector
            collector, negate = "", False
        else:
            collector += c
    return head, excluded, required, collector


def condition_holds(condition, word):
    if condition == ".":
        return True
    head, excluded, required, tail = read_condition(condition)
    n = len(tail)
    if n > 0 and (len(word) < n or word[len(word) - n:] != tail):
        return False
    c = word[len(word) - n - 1] if len(word) > n else word
    if excluded and c in excluded:
        return False
    if required and c not in required:
        return False
    if head:
        h = len(head)
        if len(word) - n - h < 1:
            return False
        if word[len(word) - n - 1 - h:len(word) - n - 1] != head:
            return False
    return True


def forms_of(groups_by_flag, word, flag):
    group = groups_by_flag.get(flag)
    if not group:
        return []
    _, is_prefix, rules = group
    out = []
    for strip, affix, condition in rules:
        if "I" in affix or not condition_holds(condition, word):
            continue
        if strip != "0" and len(strip) > len(word):
            continue
        stem = word if strip == "0" else word[:len(word) - len(strip)]
        add = "" if affix == "0" else affix
        out.append(add + stem if is_prefix else stem + add)
    return out


UMLAUTS = {"a": "ä", "o": "ö", "u": "ü", "A": "Ä", "O": "Ö", "U": "Ü"}
NOUN_ENDINGS = ("", "e", "en", "n", "s", "es", "er", "ern", "em", "nen", "ns")
UMLAUT_ENDINGS = ("", "e", "en", "er", "ern", "n")


def forms_of_last_part(part):
    """The texts a form of the last part of a compound may have: the part with the endings of nouns and
    adjectives, and with its last a, o, u (au as äu) as umlaut and the endings of umlaut plurals
    ("Blatt" -> "Blattes", "Blätter", "Blättern")."""
    forms = [part + ending for ending in NOUN_ENDINGS]
    at = max(part.rfind(v) for v in UMLAUTS)
    if at >= 0:
        if part[at] in "uU" and at > 0 and part[at - 1] in "aA":
            at -= 1
        changed = part[:at] + UMLAUTS[part[at]] + part[at + 1:]
        forms += [changed + ending for ending in UMLAUT_ENDINGS]
    return forms


def read_replacements(path):
    """The committed replacement pairs: "from to" a line, a comment after "#"."""
    pairs = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#")[0].strip()
            if not line:
                continue
            parts = line.split()
            if len(parts) != 2 or parts[0] == parts[1] or not all(usable(p) for p in parts):
                sys.exit("Die Ersetzung in Zeile %d von %s ist kein Paar zweier Texte: %r" % (number, path, line))
            pairs.append((parts[0], parts[1]))
    return pairs


def add_replacements(affix_bytes, pairs):
    """The affix file with the pairs after its last REP line and the REP count raised by their number."""
    lines = affix_bytes.split(b"\n")
    count_at = last_at = None
    for i, line in enumerate(lines):
        tokens = line.split()
        if tokens[:1] == [b"REP"]:
            if len(tokens) == 2 and tokens[1].isdigit():
                count_at = i
            else:
                last_at = i
    if count_at is None or last_at is None:
        sys.exit("Die Affixdatei hat keine REP-Zeilen, zu denen die Ersetzungen kämen.")
    old = int(lines[count_at].split()[1])
    lines[count_at] = b"REP %d" % (old + len(pairs))
    added = [("REP %s %s" % pair).encode("cp1252") for pair in pairs]
    return b"\n".join(lines[:last_at + 1] + added + lines[last_at + 1:])


def usable(word):
    if not word or "/" in word or any(unicodedata.category(c) == "Cc" for c in word):
        return False
    try:
        word.encode("cp1252")
    except UnicodeEncodeError:
        return False
    return True


def merge_flags(old, new):
    return old + "".join(c for c in new if c not in old)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--aspell-words", nargs="+", required=True, help="aspell word lists (.cwl.gz)")
    parser.add_argument("--prezip", required=True, help="aspell's prezip-bin")
    parser.add_argument("--affix", required=True, help="aspell's de_affix.dat")
    parser.add_argument("--words", required=True, help="wngerman (UTF-8, one word a line)")
    parser.add_argument("--school", required=True, help="the school word list (UTF-8)")
    parser.add_argument("--abbreviations", required=True, help="the abbreviations (UTF-8, one a line)")
    parser.add_argument("--replacements", required=True, help="our REP pairs (UTF-8, \"from to\" a line)")
    parser.add_argument("--out", required=True, help="the folder for de_de20062.dic and .aff")
    parser.add_argument("--name", default="de_de20062", help="the base name of the two files")
    args = parser.parse_args()
    if "." in args.name:
        sys.exit("Der Name %s darf keinen Punkt enthalten." % args.name)

    with open(args.affix, "rb") as f:
        affix_bytes = f.read()
    if any(0x80 <= b <= 0x9F for b in affix_bytes) or b"###" in affix_bytes:
        sys.exit("Die Affixdatei %s passt nicht zu Codepage 1252 oder enthält \"###\"." % args.affix)
    replacements = read_replacements(args.replacements)
    affix_bytes = add_replacements(affix_bytes, replacements)
    groups = parse_affix(affix_bytes.decode("latin-1"))
    groups_by_flag = {}
    for group in groups:
        groups_by_flag.setdefault(group[0], group)
    prefix_flags = {g[0] for g in groups if g[1]}

    stems = {}  # word -> flags, in the order first met
    for path in args.aspell_words:
        for line in read_aspell_words(path, args.prezip):
            line = line.rstrip("\r")
            word, _, flags = line.partition("/")
            if usable(word):
                stems[word] = merge_flags(stems.get(word, ""), flags)
    aspell_stems = len(stems)

    def reached_forms():
        reached = set(stems)
        for word, flags in stems.items():
            for flag in flags:
                reached.update(forms_of(groups_by_flag, word, flag))
        return reached

    def covered(word, reached):
        return word in reached or (word[:1].isupper() and word[0].lower() + word[1:] in reached)

    wngerman = []
    with open(args.words, encoding="utf-8") as f:
        for line in f:
            word = line.rstrip("\n").rstrip("\r")
            if word:
                wngerman.append(word)
    reached = reached_forms()
    aspell_coverage = sum(1 for w in wngerman if covered(w, reached))

    # The school words: explicit flags, or those of their last part and its forms.
    known = reached | set(wngerman)
    school_added = school_inherited = school_forms = 0

    def suffix_flags(word):
        return "".join(c for c in stems.get(word, "") if c not in prefix_flags)

    def add_school_word(word, flags):
        nonlocal school_added
        if word not in stems:
            school_added += 1
        stems[word] = merge_flags(stems.get(word, ""), flags)

    with open(args.school, encoding="utf-8") as f:
        for line in f:
            line = line.split("#")[0].strip()
            if not line:
                continue
            word, slash, flags = line.partition("/")
            if not usable(word):
                sys.exit("Das Schulwort %r lässt sich nicht in Codepage 1252 schreiben." % word)
            if not slash and not stems.get(word):
                for start in range(1, len(word) - 2):
                    tail = word[start:]
                    part = tail[0].upper() + tail[1:] if word[0].isupper() else tail
                    if part not in known:
                        continue
                    flags = suffix_flags(part)
                    school_inherited += 1
                    for form in forms_of_last_part(part):
                        if form != part and form in known:
                            form_in_word = form if tail[0].isupper() else form[0].lower() + form[1:]
                            add_school_word(word[:start] + form_in_word, suffix_flags(form))
                            school_forms += 1
                    break
            add_school_word(word, flags)

    reached = reached_forms()
    full_forms, unusable = [], 0
    for word in wngerman:
        if covered(word, reached):
            continue
        if not usable(word):
            unusable += 1
            continue
        if word not in stems:
            stems[word] = ""
            full_forms.append(word)
    abbreviations = 0
    with open(args.abbreviations, encoding="utf-8") as f:
        for line in f:
            word = line.split("#")[0].strip()
            if usable(word) and word not in stems:
                stems[word] = ""
                abbreviations += 1

    os.makedirs(args.out, exist_ok=True)
    dic = os.path.join(args.out, args.name + ".dic")
    aff = os.path.join(args.out, args.name + ".aff")
    with open(dic, "wb") as f:
        f.write(("%d\n" % len(stems)).encode("ascii"))
        # In the store's key order (code unit by code unit), so the filling appends every word at the
        # end of the tree without a search.
        f.write("".join((w + "/" + fl if fl else w) + "\n" for w, fl in sorted(stems.items())).encode("cp1252"))
    with open(aff, "wb") as f:
        f.write(affix_bytes)
    final = reached_forms()
    print("%s: %d Einträge: %d Stämme aus aspell-de, %d Schulwörter (%d mit den Endungen ihres letzten "
          "Teils, %d Formen ihres letzten Teils), %d Vollformen aus wngerman, %d Abkürzungen, %d eigene Ersetzungen; "
          "aspell-de allein erreicht %d von %d Formen aus wngerman, das Wörterbuch %d (%d nicht in "
          "Codepage 1252)" %
          (dic, len(stems), aspell_stems, school_added, school_inherited, school_forms, len(full_forms),
           abbreviations, len(replacements), aspell_coverage, len(wngerman),
           sum(1 for w in wngerman if covered(w, final)), unusable))


if __name__ == "__main__":
    main()

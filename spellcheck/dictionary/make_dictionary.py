#!/usr/bin/env python3
"""Makes the word list and the affix file of the German dictionary "de_de20062" from a word list of
one word a line in UTF-8 (Debian wngerman: /usr/share/dict/ngerman) and the committed abbreviations.

Every word is a full form: the affix file holds no groups, so the dictionary looks words up exactly.
Left out, and counted: empty lines, lines with "/" (the word list's field separator) or a control
character, words that code page 1252 cannot hold, and repeats. The word list is written in code page
1252 with LF line ends, its first line the number of words."""

import argparse
import os
import sys
import unicodedata

AFFIX_TEXT = "# Deutsch (wngerman): nur Vollformen, keine Affixregeln\nSET ISO8859-1\n"


def has_control(word):
    return any(unicodedata.category(c) == "Cc" for c in word)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--words", required=True, help="the word list (UTF-8, one word a line)")
    parser.add_argument("--abbreviations", required=True, help="the abbreviations (UTF-8, one a line)")
    parser.add_argument("--out", required=True, help="the folder for de_de20062.dic and .aff")
    parser.add_argument("--name", default="de_de20062", help="the base name of the two files")
    args = parser.parse_args()

    if "." in args.name:
        sys.exit("Der Name %s darf keinen Punkt enthalten." % args.name)
    words, seen = [], set()
    dropped = {"leer": 0, "Schrägstrich oder Steuerzeichen": 0, "nicht in Codepage 1252": 0, "doppelt": 0}
    for source in (args.words, args.abbreviations):
        with open(source, encoding="utf-8") as f:
            for line in f:
                word = line.rstrip("\n")
                if word.endswith("\r"):
                    word = word[:-1]
                if not word:
                    dropped["leer"] += 1
                    continue
                if "/" in word or has_control(word):
                    dropped["Schrägstrich oder Steuerzeichen"] += 1
                    continue
                try:
                    word.encode("cp1252")
                except UnicodeEncodeError:
                    dropped["nicht in Codepage 1252"] += 1
                    continue
                if word in seen:
                    dropped["doppelt"] += 1
                    continue
                seen.add(word)
                words.append(word)

    os.makedirs(args.out, exist_ok=True)
    dic = os.path.join(args.out, args.name + ".dic")
    aff = os.path.join(args.out, args.name + ".aff")
    with open(dic, "wb") as f:
        f.write(("%d\n" % len(words)).encode("ascii"))
        f.write("".join(w + "\n" for w in words).encode("cp1252"))
    with open(aff, "wb") as f:
        f.write(AFFIX_TEXT.encode("cp1252"))
    print("%s: %d Wörter; ausgelassen: %s" % (dic, len(words),
          ", ".join("%s %d" % (k, v) for k, v in dropped.items())))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Generates the table declarations DB<X>_VO from the declaration files in data/decl/.

Usage: gen_declarations.py OUTDIR DECL.json...

For each declaration file decl/<stem>.json it writes OUTDIR/db<stem>_vo.h and OUTDIR/db<stem>_vo.cpp
(one field spec class per field, the declaration class with FIELDDESC, INDEXLIST, one access and one
assign per field and, where asked, GETFIELDINFO<FIELD>), and OUTDIR/all_declarations.h including every
header. Files are rewritten only when their text changes, so an unchanged declaration does not trigger
a rebuild. Any fault in a declaration file stops the generator with a message naming the file.

Declaration file keys (JSON):
  class        table class symbol, e.g. "DBSCHUELER"; the declaration is class + "_VO" unless
               "declaration" names it ("tableClass": false when there is no table class)
  name         declaration name ("dbSchueler_vo"): caption and help context of the server label and
               the prefix of the fields' help contexts (unless "helpPrefix" is given)
  label        name of the server label (default: the declaration class)
  defaultFile  CNAME's initial value; "defaultPath" CDBFPATH's (default empty)
  file         file the table class opens, relative to its folder ("NKK\\NKK_Noten.dbf")
  folder       data | root | root+checkpath | forms | forms+checkpath | wording | schoollist
  driver       default "DBFCDX";  order  NORDER's initial value
  accessors    typed | untyped;  fieldInfo  true: GETFIELDINFO<FIELD> per field
  specPrefix   prefix of the field spec class names (default: declaration + "_")
  fields       [name, type, length, decimals]; "SYM=Name" gives a symbol that differs from the file's
               field name; "NOTE{01..50}" stands for NOTE01 to NOTE50
  exceptions   per field symbol: specClass, caption, help, label (label name), picture
  indexes      [{file, folder, orders: [{name, key, for, duplicates (default true), ascending
               (default true)}]}]
"""

import json
import os
import re
import sys

FOLDERS = {
    "none": "None", "data": "Data", "root": "Root", "root+checkpath": "RootChecked", "forms": "Forms",
    "forms+checkpath": "FormsChecked", "wording": "Wording", "schoollist": "SchoolList",
}
TYPES = {"C", "N", "D", "L", "M"}
IDENT = re.compile(r"^[A-Z_][A-Z0-9_]*$")


class DeclError(Exception):
    pass


def cstr(text):
    """A C++ string literal of text (UTF-8 kept as is)."""
    out = ['"']
    for ch in text:
        if ch == "\\":
            out.append("\\\\")
        elif ch == '"':
            out.append('\\"')
        elif ch == "\n":
            out.append("\\n")
        else:
            out.append(ch)
    out.append('"')
    return "".join(out)


def expand(name):
    """NOTE{01..50} -> NOTE01 .. NOTE50 (width of the first number kept)."""
    m = re.fullmatch(r"(.*)\{(\d+)\.\.(\d+)\}(.*)", name)
    if not m:
        return [name]
    head, lo, hi, tail = m.groups()
    width = len(lo)
    return ["%s%0*d%s" % (head, width, n, tail) for n in range(int(lo), int(hi) + 1)]


def load(path):
    with open(path, encoding="utf-8") as f:
        d = json.load(f)
    stem = os.path.splitext(os.path.basename(path))[0]
    cls = d["class"]
    decl = d.get("declaration", cls + "_VO")
    if cls.lower() != "db" + stem:
        raise DeclError("the file name must be the table class without DB: %s.json for %s" % (cls[2:].lower(), cls))
    if not IDENT.match(cls) or not IDENT.match(decl):
        raise DeclError("class names must be upper-case identifiers")
    folder = d.get("folder", "data")
    if folder not in FOLDERS:
        raise DeclError("unknown folder " + folder)
    if d.get("accessors") not in ("typed", "untyped"):
        raise DeclError("accessors must be typed or untyped")
    spec_prefix = d.get("specPrefix", decl + "_")
    help_prefix = d.get("helpPrefix", d["name"])
    exceptions = d.get("exceptions", {})
    fields = []
    for entry in d["fields"]:
        if len(entry) != 4:
            raise DeclError("a field is [name, type, length, decimals]: %r" % (entry,))
        raw, ftype, length, dec = entry
        if ftype not in TYPES or not isinstance(length, int) or not isinstance(dec, int):
            raise DeclError("bad field %r" % (entry,))
        for one in expand(raw):
            symbol, _, fname = one.partition("=")
            fname = fname or symbol
            if not IDENT.match(symbol) or len(fname) > 10:
                raise DeclError("bad field name %r" % one)
            ex = exceptions.get(symbol, {})
            fields.append({
                "symbol": symbol, "name": fname, "type": ftype, "len": length, "dec": dec,
                "specClass": ex.get("specClass", spec_prefix + symbol),
                "label": ex.get("label", symbol),
                "caption": ex.get("caption", ""),
                "help": ex.get("help", help_prefix + "_" + symbol),
                "picture": ex.get("picture", ""),
            })
    symbols = [f["symbol"] for f in fields]
    if len(set(symbols)) != len(symbols):
        raise DeclError("a field symbol is declared twice")
    unknown = set(exceptions) - set(symbols)
    if unknown:
        raise DeclError("exceptions for undeclared fields: " + ", ".join(sorted(unknown)))
    indexes = []
    for row in d.get("indexes", []):
        orders = []
        for o in row["orders"]:
            orders.append({"name": o["name"], "dup": o.get("duplicates", True), "asc": o.get("ascending", True),
                           "key": o["key"], "for": o.get("for", "")})
        indexes.append({"file": row["file"], "folder": row.get("folder", ""), "orders": orders})
    return {
        "stem": stem, "source": os.path.basename(path), "about": d.get("about", ""), "class": cls, "decl": decl,
        "hasTableClass": d.get("tableClass", True), "name": d["name"], "label": d.get("label", decl),
        "labelCaption": d.get("labelCaption", d["name"]), "labelHelp": d.get("labelHelp", d["name"]),
        "defaultFile": d["defaultFile"], "defaultPath": d.get("defaultPath", ""), "file": d["file"],
        "folder": FOLDERS[folder], "driver": d.get("driver", "DBFCDX"), "order": int(d.get("order", 1)),
        "typed": d["accessors"] == "typed", "fieldInfo": bool(d.get("fieldInfo", False)),
        "fields": fields, "indexes": indexes,
    }


def typed_kind(f):
    """The accessor type of a field: C++ type and helper suffix."""
    t = f["type"]
    if t in ("C", "M"):
        return "std::string", "String", "std::string_view"
    if t == "N":
        if f["dec"] == 0 and f["len"] <= 9:
            return "int32_t", "Int32", "int32_t"
        return "double", "Float", "double"
    if t == "D":
        return "platform::Date", "Date", "platform::Date"
    return "bool", "Logic", "bool"


def header(d):
    decl = d["decl"]
    out = ["// Generated by data/gen/gen_declarations.py from data/decl/%s; do not edit." % d["source"],
           "// %s" % d["about"], "#pragma once", "", "#include <cstdint>", "#include <string>",
           "#include <string_view>", "", '#include "data/declaration.h"', "", "namespace mv {", ""]
    for f in d["fields"]:
        out.append("class %s final : public FIELDSPEC {\n public:\n  %s();\n};" % (f["specClass"], f["specClass"]))
    out += ["", "class %s : public DeclaredTable {" % decl, " public:",
            "  // Opens file with the given modes as DeclaredTable::INIT describes.",
            "  explicit %s(const platform::Usual& file = {}, const platform::Usual& shared = {}," % decl,
            "                const platform::Usual& readOnly = {}, const platform::Usual& driver = {});",
            "  static const DeclarationInfo& declaration();",
            "  static FieldDesc fieldDesc();", "  static IndexList indexList();",
            "  FieldDesc FIELDDESC() const override { return fieldDesc(); }",
            "  IndexList INDEXLIST() const override { return indexList(); }", ""]
    for f in d["fields"]:
        s = f["symbol"]
        if d["typed"]:
            ret, _, arg = typed_kind(f)
            out.append("  %s %s() const;" % (ret, s))
            out.append("  %s %s(%s value);" % (ret, s, arg))
        else:
            out.append("  platform::Usual %s() const;" % s)
            out.append("  platform::Usual %s(const platform::Usual& value);" % s)
    if d["fieldInfo"]:
        out.append("")
        for f in d["fields"]:
            out.append("  platform::Usual GETFIELDINFO%s() const;" % f["symbol"])
    out += ["", " protected:", "  explicit %s(DeferOpen);" % decl, "};", "", "}  // namespace mv", ""]
    return "\n".join(out)


def source(d):
    decl = d["decl"]
    out = ["// Generated by data/gen/gen_declarations.py from data/decl/%s; do not edit." % d["source"],
           '#include "data/db%s_vo.h"' % d["stem"], "", "#include <memory>", "", "namespace mv {", "",
           "using platform::Date;", "using platform::Symbol;", "using platform::Usual;", ""]
    for f in d["fields"]:
        out.append("%s::%s()\n    : FIELDSPEC(%s, HYPERLABEL{Symbol(%s), %s, std::string(), %s}, '%s', %d, %d, %s) {}"
                   % (f["specClass"], f["specClass"], cstr(f["specClass"]), cstr(f["label"]), cstr(f["caption"]),
                      cstr(f["help"]), f["type"], f["len"], f["dec"], cstr(f["picture"])))
    out += ["", "FieldDesc %s::fieldDesc() {" % decl, "  FieldDesc desc;"]
    for f in d["fields"]:
        out.append("  desc.push_back({Symbol(%s), %s, std::make_shared<%s>()});"
                   % (cstr(f["symbol"]), cstr(f["name"]), f["specClass"]))
    out += ["  return desc;", "}", "", "IndexList %s::indexList() {" % decl, "  IndexList list;"]
    for row in d["indexes"]:
        out.append("  list.push_back({%s, %s, {" % (cstr(row["file"]), cstr(row["folder"])))
        for o in row["orders"]:
            out.append("      {%s, %s, %s, %s, %s}," % (cstr(o["name"]), str(o["dup"]).lower(), str(o["asc"]).lower(),
                                                     cstr(o["key"]), cstr(o["for"])))
        out.append("  }});")
    out += ["  return list;", "}", ""]
    out += ["const DeclarationInfo& %s::declaration() {" % decl,
            "  static const DeclarationInfo info{",
            "      Symbol(%s), Symbol(%s), %s," % (cstr(d["class"]), cstr(decl), str(d["hasTableClass"]).lower()),
            "      %s, Symbol(%s), %s, %s," % (cstr(d["name"]), cstr(d["label"]), cstr(d["labelCaption"]),
                                              cstr(d["labelHelp"])),
            "      %s, %s, %s, %d," % (cstr(d["defaultFile"]), cstr(d["defaultPath"]), cstr(d["driver"]), d["order"]),
            "      %s, %s, %s, TableFolder::%s," % (str(d["typed"]).lower(), str(d["fieldInfo"]).lower(),
                                                  cstr(d["file"]), d["folder"]),
            "      &%s::fieldDesc, &%s::indexList};" % (decl, decl),
            "  return info;", "}", "",
            "%s::%s(const Usual& file, const Usual& shared, const Usual& readOnly, const Usual& driver)" % (decl, decl),
            "    : DeclaredTable(declaration()) {", "  %s::INIT(file, shared, readOnly, driver);" % decl, "}", "",
            "%s::%s(DeferOpen) : DeclaredTable(declaration()) {}" % (decl, decl), ""]
    for row, f in enumerate(d["fields"], start=1):
        s = f["symbol"]
        if d["typed"]:
            ret, helper, arg = typed_kind(f)
            out.append("%s %s::%s() const { return get%s(%d); }" % (ret, decl, s, helper, row))
            out.append("%s %s::%s(%s value) { return put%s(%d, value); }" % (ret, decl, s, arg, helper, row))
        else:
            out.append("Usual %s::%s() const { return getUsual(%d); }" % (decl, s, row))
            out.append("Usual %s::%s(const Usual& value) { return putUsual(%d, value); }" % (decl, s, row))
    if d["fieldInfo"]:
        out.append("")
        for row, f in enumerate(d["fields"], start=1):
            out.append("Usual %s::GETFIELDINFO%s() const { return fieldInfoOf(%d); }" % (decl, f["symbol"], row))
    out += ["", "}  // namespace mv", ""]
    return "\n".join(out)


def write_if_changed(path, text):
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    outdir = argv[1]
    os.makedirs(outdir, exist_ok=True)
    decls = []
    for path in sorted(argv[2:]):
        try:
            decls.append(load(path))
        except (DeclError, KeyError, ValueError, TypeError) as e:
            sys.stderr.write("%s: %s\n" % (path, e))
            return 1
    spec_classes = [f["specClass"] for d in decls for f in d["fields"]]
    dup = sorted({c for c in spec_classes if spec_classes.count(c) > 1})
    if dup:
        sys.stderr.write("field spec classes declared twice: %s\n" % ", ".join(dup))
        return 1
    for d in decls:
        write_if_changed(os.path.join(outdir, "db%s_vo.h" % d["stem"]), header(d))
        write_if_changed(os.path.join(outdir, "db%s_vo.cpp" % d["stem"]), source(d))
    index = ["// Generated by data/gen/gen_declarations.py; do not edit. Every generated declaration.",
             "#pragma once", ""] + ['#include "data/db%s_vo.h"' % d["stem"] for d in decls] + [""]
    write_if_changed(os.path.join(outdir, "all_declarations.h"), "\n".join(index))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

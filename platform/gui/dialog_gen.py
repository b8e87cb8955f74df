#!/usr/bin/env python3
"""Turns a dialog resource file (.dlg) into a C++ header with the resource table and the typed `_VO`
class whose accessors give each named control with its class: NAME() and oDCNAME(), the second for
when the hand-written class has an event method of the control's name (a button PSHOK and its click). Run by the build; any fault in the file
stops the build with "file:line: message".

Resource file, one statement a line ("#" starts a comment line; texts in double quotes, UTF-8):
  dialog <resource name>            class <C++ class name>          namespace <C++ namespace>
  window DIALOGWINDOW|DATAWINDOW    size <width> <height>           (dialog units)
  font "<face>" <points>            caption "<text>"                background <r> <g> <b>
  include "<header to include>"     (for control classes of the program's own)
  enter next                        (Enter in an edit moves to the next control instead of pressing
                                     the default button)
  control <id> <KIND> <NAME|-> "<text>" [option ...]
  group <id> GROUPBOX|RADIOBUTTONGROUP <NAME|-> "<text>" [option ...]   ... end
Options: style=<number>  width=<du>  height=<du>  same (beside the previous control)
         inrows (a push button of the dialog itself stays in the rows, not in the bottom button row)
         font="<face>",<points>[,bold][,italic]  color=<r>,<g>,<b>  description="<text>"
         help="<text>"  class=<C++ class of the control>
"""
import re
import shlex
import sys

KINDS = {
    "FIXEDTEXT": "FixedText", "SINGLELINEEDIT": "SingleLineEdit", "MULTILINEEDIT": "MultiLineEdit",
    "PUSHBUTTON": "PushButton", "CHECKBOX": "CheckBox", "RADIOBUTTON": "RadioButton",
    "RADIOBUTTONGROUP": "RadioButtonGroup", "GROUPBOX": "GroupBox", "COMBOBOX": "ComboBox",
    "LISTBOX": "ListBox", "PROGRESSBAR": "ProgressBar", "SPINNER": "Spinner", "FIXEDBITMAP": "FixedBitmap",
    "FIXEDICON": "FixedIcon", "TABCONTROL": "TabControl", "RICHEDIT": "RichEdit",
    "CUSTOMCONTROL": "CustomControl",
}
IDENT = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")
QUALIFIED = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*(::[A-Za-z_][A-Za-z0-9_]*)*$")


class ResourceError(Exception):
    pass


def cstr(text):
    out = []
    for b in text.encode("utf-8"):
        c = chr(b)
        if c in '"\\':
            out.append("\\" + c)
        elif 32 <= b < 127:
            out.append(c)
        else:
            out.append("\\%03o" % b)
    return '"' + "".join(out) + '"'


def number(value, what):
    try:
        return int(value, 0)
    except ValueError:
        raise ResourceError("%s is not a number: %r" % (what, value))


def parse_rgb(parts, what):
    if len(parts) != 3:
        raise ResourceError("%s needs three numbers (red, green, blue)" % what)
    rgb = [number(p, what) for p in parts]
    if any(v < 0 or v > 255 for v in rgb):
        raise ResourceError("%s components must be 0..255" % what)
    return rgb


def parse_font(value):
    parts = [p.strip() for p in value.split(",")]
    if len(parts) < 2:
        raise ResourceError('font needs "face",points')
    font = {"face": parts[0].strip('"'), "points": number(parts[1], "font size"), "bold": False, "italic": False}
    for flag in parts[2:]:
        if flag not in ("bold", "italic"):
            raise ResourceError("unknown font attribute %r" % flag)
        font[flag] = True
    return font


def parse(path):
    dialog = {"name": None, "cls": None, "namespace": "mv", "window": "DIALOGWINDOW", "size": (0, 0),
              "font": {"face": "MS Shell Dlg", "points": 8, "bold": False, "italic": False}, "caption": "",
              "background": None, "includes": [], "controls": [], "enter_next": False}
    frames = [0]
    ids, names = set(), set()
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    for lineno, raw in enumerate(lines, 1):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        try:
            words = shlex.split(line, posix=True)
            key, args = words[0], words[1:]
            if key == "dialog":
                dialog["name"] = args[0]
            elif key == "class":
                if not IDENT.match(args[0]):
                    raise ResourceError("class name is no identifier")
                dialog["cls"] = args[0]
            elif key == "namespace":
                if not QUALIFIED.match(args[0]):
                    raise ResourceError("namespace is no C++ name")
                dialog["namespace"] = args[0]
            elif key == "window":
                if args[0] not in ("DIALOGWINDOW", "DATAWINDOW"):
                    raise ResourceError("window must be DIALOGWINDOW or DATAWINDOW")
                dialog["window"] = args[0]
            elif key == "size":
                dialog["size"] = (number(args[0], "width"), number(args[1], "height"))
            elif key == "font":
                dialog["font"] = {"face": args[0], "points": number(args[1], "font size"), "bold": False,
                                  "italic": False}
            elif key == "caption":
                dialog["caption"] = args[0]
            elif key == "background":
                dialog["background"] = parse_rgb(args, "background")
            elif key == "enter":
                if args != ["next"]:
                    raise ResourceError('enter takes "next"')
                dialog["enter_next"] = True
            elif key == "include":
                dialog["includes"].append(args[0])
            elif key in ("control", "group"):
                if len(args) < 4:
                    raise ResourceError("%s needs id, kind, name and text" % key)
                cid = number(args[0], "control id")
                kind = args[1]
                if kind not in KINDS:
                    raise ResourceError("unknown control kind %r" % kind)
                if key == "group" and kind not in ("GROUPBOX", "RADIOBUTTONGROUP"):
                    raise ResourceError("a group is a GROUPBOX or a RADIOBUTTONGROUP")
                if cid in ids:
                    raise ResourceError("control id %d is used twice" % cid)
                ids.add(cid)
                name = "" if args[2] == "-" else args[2]
                if name:
                    if not IDENT.match(name):
                        raise ResourceError("control name %r is no identifier" % name)
                    if name.upper() in names:
                        raise ResourceError("control name %r is used twice" % name)
                    names.add(name.upper())
                ctl = {"id": cid, "kind": kind, "name": name, "text": args[3], "style": 0, "width": 0,
                       "height": 0, "same": False, "inrows": False, "frame": frames[-1], "font": None, "color": None,
                       "description": "", "help": "", "cls": None}
                for opt in args[4:]:
                    if opt == "same":
                        ctl["same"] = True
                        continue
                    if opt == "inrows":
                        ctl["inrows"] = True
                        continue
                    if "=" not in opt:
                        raise ResourceError("unknown option %r" % opt)
                    k, v = opt.split("=", 1)
                    if k in ("style", "width", "height"):
                        ctl[k] = number(v, k)
                        if ctl[k] < 0 or (k == "style" and ctl[k] > 0xFFFFFFFF):
                            raise ResourceError("%s out of range" % k)
                    elif k == "font":
                        ctl["font"] = parse_font(v)
                    elif k == "color":
                        ctl["color"] = parse_rgb(v.split(","), "color")
                    elif k in ("description", "help"):
                        ctl[k] = v
                    elif k == "class":
                        if not QUALIFIED.match(v):
                            raise ResourceError("class %r is no C++ name" % v)
                        ctl["cls"] = v
                    else:
                        raise ResourceError("unknown option %r" % k)
                dialog["controls"].append(ctl)
                if key == "group":
                    frames.append(cid)
            elif key == "end":
                if len(frames) == 1:
                    raise ResourceError("end without group")
                frames.pop()
            else:
                raise ResourceError("unknown statement %r" % key)
        except IndexError:
            raise ResourceError("%s:%d: missing argument" % (path, lineno))
        except (ResourceError, ValueError) as e:
            raise ResourceError("%s:%d: %s" % (path, lineno, e))
    if len(frames) != 1:
        raise ResourceError("%s: group without end" % path)
    if not dialog["name"] or not dialog["cls"]:
        raise ResourceError("%s: dialog and class are required" % path)
    return dialog


def font_code(var, font):
    return '%s = FontResource{%s, %d, %s, %s};' % (var, cstr(font["face"]), font["points"],
                                                   "true" if font["bold"] else "false",
                                                   "true" if font["italic"] else "false")


def generate(d, source):
    g = "::mv::platform::gui::"
    out = ["// Generated from %s by platform/gui/dialog_gen.py; do not edit." % source,
           "#pragma once", "", "#include <memory>", "", '#include "platform/gui/controls.h"',
           '#include "platform/gui/window_kinds.h"']
    out += ['#include "%s"' % inc for inc in d["includes"]]
    out += ["", "namespace %s {" % d["namespace"], ""]
    cls, base = d["cls"], d["window"]
    out.append("class %s : public %s%s {" % (cls, g, base))
    out.append(" public:")
    out.append("  static const %sDialogResource& RESOURCE() {" % g)
    out.append("    using namespace ::mv::platform::gui;")
    out.append("    static const DialogResource resource = [] {")
    out.append("      DialogResource d;")
    out.append("      d.name = %s;" % cstr(d["name"]))
    out.append("      d.width = %d;" % d["size"][0])
    out.append("      d.height = %d;" % d["size"][1])
    out.append("      " + font_code("d.font", d["font"]))
    out.append("      d.caption = %s;" % cstr(d["caption"]))
    if d["enter_next"]:
        out.append("      d.enterMovesFocus = true;")
    if d["background"]:
        out.append("      d.background = RgbResource{%d, %d, %d};" % tuple(d["background"]))
    for c in d["controls"]:
        out.append("      {")
        out.append("        ControlResource c;")
        out.append("        c.id = %d;" % c["id"])
        out.append("        c.kind = ControlKind::%s;" % KINDS[c["kind"]])
        if c["name"]:
            out.append("        c.name = %s;" % cstr(c["name"]))
        if c["text"]:
            out.append("        c.text = %s;" % cstr(c["text"]))
        for k, field in (("style", "style"), ("width", "width"), ("height", "height")):
            if c[k]:
                out.append("        c.%s = %du;" % (field, c[k]) if k == "style" else "        c.%s = %d;" % (field, c[k]))
        if c["same"]:
            out.append("        c.sameRow = true;")
        if c["inrows"]:
            out.append("        c.inRows = true;")
        if c["frame"]:
            out.append("        c.frameId = %d;" % c["frame"])
        if c["font"]:
            out.append("        " + font_code("c.font", c["font"]))
        if c["color"]:
            out.append("        c.textColor = RgbResource{%d, %d, %d};" % tuple(c["color"]))
        if c["description"]:
            out.append("        c.description = %s;" % cstr(c["description"]))
        if c["help"]:
            out.append("        c.helpContext = %s;" % cstr(c["help"]))
        if c["cls"]:
            out.append("        c.create = [](WINDOW& owner, const ControlResource& r) -> std::unique_ptr<CONTROL> {")
            out.append("          return std::make_unique<%s>(owner, r);" % c["cls"])
            out.append("        };")
        out.append("        d.controls.push_back(std::move(c));")
        out.append("      }")
    out.append("      return d;")
    out.append("    }();")
    out.append("    return resource;")
    out.append("  }")
    out.append("")
    if base == "DIALOGWINDOW":
        out.append("  explicit %s(%sWINDOW* owner, bool modal = true) : %s(owner, RESOURCE(), modal) {}" % (cls, g, base))
    else:
        out.append("  explicit %s(%sWINDOW* owner) : %s(owner, RESOURCE()) {}" % (cls, g, base))
    out.append("")
    for c in d["controls"]:
        if not c["name"]:
            continue
        t = c["cls"] or (g + c["kind"])
        out.append("  %s& %s() const { return *controlAs<%s>(%d); }" % (t, c["name"], t, c["id"]))
        out.append("  %s& oDC%s() const { return %s(); }" % (t, c["name"], c["name"]))
    out.append("};")
    out.append("")
    out.append("}  // namespace %s" % d["namespace"])
    return "\n".join(out) + "\n"


def main():
    if len(sys.argv) != 4:
        print("usage: dialog_gen.py <resource.dlg> <output.h> <source name>", file=sys.stderr)
        return 2
    try:
        d = parse(sys.argv[1])
    except (ResourceError, OSError, UnicodeDecodeError) as e:
        print(e, file=sys.stderr)
        return 1
    text = generate(d, sys.argv[3])
    with open(sys.argv[2], "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())

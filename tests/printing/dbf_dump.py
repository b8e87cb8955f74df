"""Prints a dBASE table as an outside reader (dbfread) sees it: one JSON line with the fields
[name, type, length, decimals], then one JSON line per record with its values as text (memo texts
from the memo file, dates as YYYY-MM-DD, logic values as true/false)."""
import json
import sys

import dbfread

table = dbfread.DBF(sys.argv[1], encoding="cp1252", char_decode_errors="strict")
print(json.dumps([[f.name, f.type, f.length, f.decimal_count] for f in table.fields]))
for record in table:
    print(json.dumps([None if v is None else (v if isinstance(v, (str, bool)) else str(v))
                      for v in record.values()], ensure_ascii=False))

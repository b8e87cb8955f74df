"""Prints the field descriptors of a dBASE table as JSON lines [name, type, length, decimals], read with
dbfread, an outside reader of the format."""
import json
import sys

import dbfread

table = dbfread.DBF(sys.argv[1], load=False)
print(json.dumps([[f.name, f.type, f.length, f.decimal_count] for f in table.fields]))
print(json.dumps(table.header.recordlen))

#!/usr/bin/env python3
# Writes sheet.ods, the small OpenDocument spreadsheet the import tests read:
#   python3 tests/data/make-sheet-ods.py tests/data/sheet.ods
# A header row, a Korean name, an account with hyphens, one with leading zeros, an amount as a
# formula with its cached value, an empty row, a date cell, and a second sheet that is not read.
import sys
import zipfile

def cell(kind, value, shown=None, formula=None):
    if kind == "n":
        extra = f' table:formula="{formula}"' if formula else ""
        return (f'<table:table-cell office:value-type="float" office:value="{value}"{extra}>'
                f'<text:p>{shown or value}</text:p></table:table-cell>')
    if kind == "d":
        return (f'<table:table-cell office:value-type="date" office:date-value="{value}">'
                f'<text:p>{value}</text:p></table:table-cell>')
    if kind == "s":
        return f'<table:table-cell office:value-type="string"><text:p>{value}</text:p></table:table-cell>'
    return "<table:table-cell/>"

def row(*cells):
    return "<table:table-row>" + "".join(cells) + "</table:table-row>"

first = "".join([
    row(cell("s", "이름"), cell("s", "금액"), cell("s", "은행"), cell("s", "계좌번호")),
    row(cell("s", "김민준"), cell("n", "150000", "150,000"), cell("s", "11"), cell("s", "301-0123-4561")),
    row(cell("e", "")),
    row(cell("s", "이서연"), cell("n", "2500000", formula="of:=1250000*2"), cell("n", "4"), cell("s", "000123456789")),
    row(cell("s", "박지호"), cell("d", "2026-12-15"), cell("s", "11"), cell("s", "301-0123-4561")),
])
second = row(cell("s", "다른 시트"), cell("n", "1"))

content = f"""<?xml version="1.0" encoding="UTF-8"?>
<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2">
<office:body><office:spreadsheet>
<table:table table:name="급여">{first}</table:table>
<table:table table:name="메모">{second}</table:table>
</office:spreadsheet></office:body></office:document-content>
"""
manifest = """<?xml version="1.0" encoding="UTF-8"?>
<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.2">
 <manifest:file-entry manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/>
 <manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>
</manifest:manifest>
"""

with zipfile.ZipFile(sys.argv[1], "w") as z:
    # The media type comes first and uncompressed, as OpenDocument asks.
    info = zipfile.ZipInfo("mimetype", date_time=(2026, 12, 1, 0, 0, 0))
    z.writestr(info, "application/vnd.oasis.opendocument.spreadsheet", compress_type=zipfile.ZIP_STORED)
    for name, text in (("META-INF/manifest.xml", manifest), ("content.xml", content)):
        z.writestr(zipfile.ZipInfo(name, date_time=(2026, 12, 1, 0, 0, 0)), text, compress_type=zipfile.ZIP_DEFLATED)

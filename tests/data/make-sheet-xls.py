#!/usr/bin/env python3
# Writes sheet.xls, the small Excel 97-2003 workbook the import tests read:
#   python3 tests/data/make-sheet-xls.py tests/data/sheet.xls
# No writer of the format is installed here, so this writes the compound document and its
# BIFF8 records itself. The rows: a header row, a Korean name, an account with hyphens, one with
# leading zeros, an empty row, a date cell (a number with a date format).
import struct
import sys

def record(kind, body=b""):
    return struct.pack("<HH", kind, len(body)) + body

def bof(dt):
    return record(0x0809, struct.pack("<HHHHII", 0x0600, dt, 0x0DBB, 0x07CC, 0, 6))

strings = []
def sst(text):
    if text not in strings:
        strings.append(text)
    return strings.index(text)

def text_body(text):  # XLUnicodeString, stored as UTF-16
    return struct.pack("<HB", len(text), 1) + text.encode("utf-16-le")

DATE_XF = 17
rows = [
    [("s", "이름"), ("s", "금액"), ("s", "은행"), ("s", "계좌번호")],
    [("s", "김민준"), ("n", 150000), ("s", "11"), ("s", "301-0123-4561")],
    [],
    [("s", "이서연"), ("n", 2500000), ("n", 4), ("s", "000123456789")],
    [("s", "박지호"), ("d", 46371), ("s", "11"), ("s", "301-0123-4561")],  # 2026-12-15
]

cells = b""
for r, row in enumerate(rows):
    for c, (kind, value) in enumerate(row):
        if kind == "s":
            cells += record(0x00FD, struct.pack("<HHHI", r, c, 16, sst(value)))
        else:
            cells += record(0x0203, struct.pack("<HHHd", r, c, DATE_XF if kind == "d" else 16, float(value)))
sheet = (bof(0x0010) + record(0x0200, struct.pack("<IIHHH", 0, len(rows), 0, 4, 0)) + cells + record(0x000A))

xf_style = struct.pack("<HHHH", 0, 0, 0xFFF5, 0) + bytes(12)
xf_cell = lambda fmt: struct.pack("<HHHH", 0, fmt, 0x0001, 0) + bytes(12)
font = struct.pack("<HHHHHBBBB", 200, 0, 0x7FFF, 400, 0, 0, 0, 0, 0) + struct.pack("<BB", 5, 1) + "Arial".encode("utf-16-le")
sst_body = struct.pack("<II", len(strings), len(strings)) + b"".join(text_body(s) for s in strings)

def globals_part(sheet_offset):
    name = "급여"
    return (bof(0x0005) + record(0x0042, struct.pack("<H", 1200)) + record(0x0031, font) * 5
            + record(0x041E, struct.pack("<H", 164) + text_body("yyyy-mm-dd"))
            + b"".join(record(0x00E0, xf_style) for _ in range(16)) + record(0x00E0, xf_cell(0))
            + record(0x00E0, xf_cell(164))
            + record(0x0085, struct.pack("<IBB", sheet_offset, 0, 0) + struct.pack("<BB", len(name), 1)
                     + name.encode("utf-16-le"))
            + record(0x00FC, sst_body) + record(0x000A))

size = len(globals_part(0))
stream = globals_part(size) + sheet
# Streams under 4,096 bytes would live in the mini stream; padding keeps this one in sectors.
stream += bytes(max(0, 4096 - len(stream)))
stream += bytes((-len(stream)) % 512)

SECTOR = 512
FREE, END, FATSECT, NOSTREAM = 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD, 0xFFFFFFFF
n = len(stream) // SECTOR
fat = [FATSECT, END] + [3 + i if i < n - 1 else END for i in range(n)]
fat += [FREE] * (128 - len(fat))

def entry(name, kind, child, start, length):
    encoded = (name + "\0").encode("utf-16-le") if name else b""
    return (encoded.ljust(64, b"\0") + struct.pack("<HBB", len(encoded), kind, 1)
            + struct.pack("<III", NOSTREAM, NOSTREAM, child) + bytes(16) + struct.pack("<I", 0) + bytes(16)
            + struct.pack("<IIi", start, length, 0))

directory = (entry("Root Entry", 5, 1, END, 0) + entry("Workbook", 2, NOSTREAM, 2, len(stream))
             + entry("", 0, NOSTREAM, 0, 0) * 2)
header = (bytes.fromhex("D0CF11E0A1B11AE1") + bytes(16) + struct.pack("<HHHHH", 0x3E, 3, 0xFFFE, 9, 6) + bytes(6)
          + struct.pack("<IIIIIIIII", 0, 1, 1, 0, 4096, END, 0, END, 0)
          + struct.pack("<I", 0) + struct.pack("<I", FREE) * 108)
with open(sys.argv[1], "wb") as f:
    f.write(header + struct.pack("<128I", *fat) + directory + stream)

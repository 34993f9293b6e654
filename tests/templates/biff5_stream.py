"""Writes Excel 5.0/95 workbook streams (BIFF5 and BIFF7) record by record, for make_workbooks.py.

Texts are 8-bit in the workbook's code page: each function that writes one takes the Python codec
of that code page.
"""
import struct

BOF = 0x0809
EOF = 0x000A
CODEPAGE = 0x0042
WRITEACCESS = 0x005C
COUNTRY = 0x008C
FONT = 0x0031
FORMAT = 0x041E
XF = 0x00E0
BOUNDSHEET = 0x0085
INDEX = 0x020B
DIMENSIONS = 0x0200
LABEL = 0x0204
RSTRING = 0x00D6
NUMBER = 0x0203
RK = 0x027E
MULRK = 0x00BD
BOOLERR = 0x0205
FORMULA = 0x0006
STRING = 0x0207

GLOBALS, WORKSHEET = 0x0005, 0x0010
# Build and year of the BOF record as Excel 5.0 and Excel 95 write them; the records are the same.
EXCEL5, EXCEL95 = (0x096C, 1993), (0x0DBB, 1995)


def record(number, body):
    return struct.pack('<HH', number, len(body)) + body


def text(value, codec, length='<H'):
    data = value.encode(codec)
    return struct.pack(length, len(data)) + data


def bof(kind, edition=EXCEL5, version=0x0500):
    return record(BOF, struct.pack('<HHHH', version, kind, *edition))


def code_page(number):
    return record(CODEPAGE, struct.pack('<H', number))


def number_format(index, code, codec):
    return record(FORMAT, struct.pack('<H', index) + text(code, codec, '<B'))


def cell_format(number_format_index):
    """An XF record: font 0, the number format, the rest zero."""
    return record(XF, struct.pack('<HH', 0, number_format_index) + bytes(12))


def index(first_row, rows_end):
    """The INDEX record after a sheet's BOF, its rows counted with 16 bits (BIFF8 has 32), the
    DEFCOLWIDTH position and the DBCELL list left empty."""
    return record(INDEX, struct.pack('<IHHI', 0, first_row, rows_end, 0))


def dimensions(rows_end, columns_end):
    """The DIMENSIONS record every sheet Excel writes has: rows and columns from 0 to before the
    ends given, with 16-bit rows."""
    return record(DIMENSIONS, struct.pack('<HHHHH', 0, rows_end, 0, columns_end, 0))


def place(row, column, xf=0):
    return struct.pack('<HHH', row, column, xf)


def label(row, column, value, codec):
    return record(LABEL, place(row, column) + text(value, codec))


def rich_label(row, column, value, codec):
    """An RSTRING cell: the text, then one formatting run (from character 0 in font 0)."""
    return record(RSTRING, place(row, column) + text(value, codec) + struct.pack('<BBB', 1, 0, 0))


def number(row, column, value, xf=0):
    return record(NUMBER, place(row, column, xf) + struct.pack('<d', value))


def rk_integer(value):
    return (value << 2) | 0x02


def rk_double(value):
    """The high 30 bits of the double, which must be all there is of it."""
    bits = struct.unpack('<Q', struct.pack('<d', value))[0]
    assert bits & 0xFFFFFFFF == 0 and (bits >> 32) & 0x03 == 0
    return bits >> 32


def rk(row, column, value):
    return record(RK, place(row, column) + struct.pack('<I', value))


def mul_rk(row, first_column, values):
    entries = b''.join(struct.pack('<HI', 0, value) for value in values)
    return record(MULRK, struct.pack('<HH', row, first_column) + entries +
                  struct.pack('<H', first_column + len(values) - 1))


def boolean(row, column, value):
    return record(BOOLERR, place(row, column) + struct.pack('<BB', int(value), 0))


def formula(row, column, result):
    """A FORMULA record with an 8-byte result and the formula =42 (one ptgInt token)."""
    return record(FORMULA, place(row, column) + result + struct.pack('<HIH', 0, 0, 3) + b'\x1e\x2a\x00')


def formula_number(row, column, value):
    return formula(row, column, struct.pack('<d', value))


def formula_text(row, column, value, codec):
    """A formula whose result is a text, which the STRING record after it holds."""
    result = struct.pack('<B5xH', 0, 0xFFFF)
    return formula(row, column, result) + record(STRING, text(value, codec))


def workbook(sheets, codec, globals_records=b'', edition=EXCEL5):
    """The stream: the globals (BOF, `globals_records`, a BOUNDSHEET per sheet, EOF), then each
    sheet of `sheets`, a list of (name, cell records), between its BOF and EOF."""
    head = bof(GLOBALS, edition) + globals_records
    names = [text(name, codec, '<B') for name, _ in sheets]
    position = len(head) + sum(4 + 6 + len(name) for name in names) + 4
    bound_sheets, bodies = b'', b''
    for name, (_, cells) in zip(names, sheets):
        bound_sheets += record(BOUNDSHEET, struct.pack('<IBB', position + len(bodies), 0, 0) + name)
        bodies += bof(WORKSHEET, edition) + cells + record(EOF, b'')
    return head + bound_sheets + record(EOF, b'') + bodies

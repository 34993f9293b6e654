#!/usr/bin/python3
"""Writes the template workbooks the tests read, each named for what it shows, into one folder.

Run with Debian's /usr/bin/python3, which has python3-xlwt.
"""
import datetime
import os
import random
import struct
import sys

import xlwt

import biff5_stream as biff5

FILEPASS = 0x002F
INDEX = 0x020B


def workbook():
    return xlwt.Workbook(encoding='utf-8')


def write_row(sheet, row, values, styles=None):
    for column, value in enumerate(values):
        if value is None:
            continue
        style = (styles or {}).get(column)
        if style is None:
            sheet.write(row, column, value)
        else:
            sheet.write(row, column, value, style)


def two_sheets(path):
    book = workbook()
    write_row(book.add_sheet('物料'), 0, ['物料编码', '物料名称'])
    write_row(book.add_sheet('BOM'), 0, ['父项', '子项', '用量'])
    book.save(path)


def headers(path):
    """One sheet per kind of header row."""
    book = workbook()
    padded = book.add_sheet('Padded')
    write_row(padded, 0, [' Code ', 'Name', 'Code'])
    write_row(padded, 1, ['A-1', 'Bolt', 'B-1'])

    gaps = book.add_sheet('Gaps')
    write_row(gaps, 0, ['Code', None, 'Name', None, 'Unit', ''])
    write_row(gaps, 1, ['A-1', 'x', 'Bolt', 'y', 'z', 'beyond the header'])

    values = book.add_sheet('Values')
    date_style = xlwt.easyxf(num_format_str='YYYY-MM-DD')
    builtin_date_style = xlwt.easyxf(num_format_str='M/D/YY')
    datetime_style = xlwt.easyxf(num_format_str='YYYY-MM-DD HH:MM:SS')
    time_style = xlwt.easyxf(num_format_str='HH:MM:SS')
    write_row(values, 0,
              [2024, 1.5, -0.25, 1e20, datetime.date(2024, 5, 1), datetime.date(1999, 12, 31),
               datetime.datetime(2024, 5, 1, 13, 45, 30), datetime.time(8, 30, 0), 123456789],
              {4: date_style, 5: builtin_date_style, 6: datetime_style, 7: time_style})

    blank_first = book.add_sheet('BlankFirstRow')
    write_row(blank_first, 1, ['only', 'data'])
    book.save(path)


def booleans(path):
    """TRUE and FALSE header cells (FreeXL reads them as the numbers 1 and 0)."""
    book = workbook()
    write_row(book.add_sheet('Flags'), 0, ['Code', True, False])
    book.save(path)


def with_index(sheet, first_row, rows_end):
    """Gives the sheet an INDEX record after its BOF, as Excel writes one for every sheet (whose
    rows are then stored in order)."""
    body = struct.pack('<IIII', 0, first_row, rows_end, 0)
    record = struct.pack('<HH', INDEX, len(body)) + body
    original = sheet._Worksheet__calc_settings_rec
    sheet._Worksheet__calc_settings_rec = lambda: record + original()


def indexed(path):
    book = workbook()
    ordered = book.add_sheet('Ordered')
    write_row(ordered, 0, ['Code', None, 42])
    write_row(ordered, 1, ['A-1', 'Bolt', 7])
    with_index(ordered, 0, 2)
    starts_later = book.add_sheet('StartsLater')
    write_row(starts_later, 1, ['A-1', 'Bolt'])
    with_index(starts_later, 1, 2)
    book.save(path)


def late_strings(path):
    """Header texts stored at the end of a shared-string table that spans several records, one
    of them longer than a record."""
    book = workbook()
    sheet = book.add_sheet('Late')
    for row in range(1, 400):
        write_row(sheet, row, ['data %d %s' % (row, 'x' * (row % 50)), '数据%d' % row])
    long_name = '很长的列名' * 2000
    write_row(sheet, 0, ['编码', long_name, 'Name'])
    book.save(path)


def hidden_sheet(path):
    book = workbook()
    write_row(book.add_sheet('Visible'), 0, ['A'])
    hidden = book.add_sheet('Hidden')
    hidden.visibility = 1
    write_row(hidden, 0, ['Secret'])
    write_row(book.add_sheet('Last'), 0, ['C'])
    book.save(path)


def no_cells(path):
    book = workbook()
    book.add_sheet('Empty')
    write_row(book.add_sheet('Data'), 0, ['Code'])
    book.save(path)


def declared_huge(path):
    """A small file whose sheet reaches the last row and column of the format."""
    book = workbook()
    sheet = book.add_sheet('Huge')
    write_row(sheet, 0, ['Code', 'Name'])
    sheet.write(65535, 255, 'last')
    book.save(path)


def password(path):
    """A FILEPASS record right after the workbook's BOF, as an encrypted workbook has it (the
    records themselves are left readable: readers must refuse the file on the flag alone)."""
    book = workbook()
    write_row(book.add_sheet('Secret'), 0, ['Code'])
    # RC4 encryption header: type 1, version 1.1, salt, verifier, verifier hash.
    body = struct.pack('<HHH', 1, 1, 1) + bytes(range(48))
    record = struct.pack('<HH', FILEPASS, len(body)) + body
    original = xlwt.Workbook._Workbook__intf_hdr_rec
    xlwt.Workbook._Workbook__intf_hdr_rec = lambda self: record + original(self)
    try:
        book.save(path)
    finally:
        xlwt.Workbook._Workbook__intf_hdr_rec = original


def saved_bytes(write):
    path = os.path.join(OUT, '.scratch.xls')
    write(path)
    with open(path, 'rb') as scratch:
        data = scratch.read()
    os.remove(path)
    return data


def truncated(path):
    data = saved_bytes(two_sheets)
    with open(path, 'wb') as out:
        out.write(data[:len(data) // 3])


def garbage(path):
    noise = random.Random(20240501)
    with open(path, 'wb') as out:
        out.write(bytes.fromhex('D0CF11E0A1B11AE1') + bytes(noise.randrange(256) for _ in range(6000)))


def no_workbook_stream(path):
    """A compound file without a "Workbook" stream, as a Word document is."""
    data = saved_bytes(two_sheets)
    name = 'Workbook'.encode('utf-16-le')
    with open(path, 'wb') as out:
        out.write(data.replace(name, 'Document'.encode('utf-16-le'), 1))


def write_compound_file(path, stream, sector_shift, name='Workbook'):
    """A compound file of version 3 (512-byte sectors) or 4 (4096) holding one stream (by default
    "Workbook"): FAT, directory, then a stream shorter than 4096 bytes in the mini stream with the
    mini FAT before it, a longer one in sectors of its own."""
    sector = 1 << sector_shift
    end, free, fat_sector, no_entry = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD, 0xFFFFFFFF
    mini, mini_cutoff = 64, 4096
    in_mini_stream = len(stream) < mini_cutoff
    if in_mini_stream:
        mini_count = (len(stream) + mini - 1) // mini
        data = stream.ljust(mini_count * mini, b'\0')
        mini_fat = [i + 1 for i in range(mini_count - 1)] + [end]
        mini_fat += [free] * (sector // 4 - len(mini_fat))
    else:
        data, mini_fat = stream, []
    first_data = 3 if in_mini_stream else 2
    data_sectors = (len(data) + sector - 1) // sector

    fat = [fat_sector, end] + ([end] if in_mini_stream else [])
    fat += [first_data + i + 1 for i in range(data_sectors - 1)] + [end]
    fat += [free] * (sector // 4 - len(fat))

    def entry(name, kind, child, start, size):
        encoded = (name + '\0').encode('utf-16-le')
        return (encoded.ljust(64, b'\0') + struct.pack('<HBB', len(encoded), kind, 1) +
                struct.pack('<III', no_entry, no_entry, child) + bytes(16 + 4 + 16) +
                struct.pack('<IQ', start, size))

    if in_mini_stream:
        directory = entry('Root Entry', 5, 1, first_data, len(data)) + entry(name, 2, no_entry, 0, len(stream))
    else:
        directory = entry('Root Entry', 5, 1, end, 0) + entry(name, 2, no_entry, first_data, len(stream))
    directory = directory.ljust(sector, b'\0')

    header = bytes.fromhex('D0CF11E0A1B11AE1') + bytes(16)
    header += struct.pack('<HHHHH', 0x3E, 3 if sector_shift == 9 else 4, 0xFFFE, sector_shift, 6) + bytes(6)
    header += struct.pack('<IIIIIIIII', 1 if sector_shift == 12 else 0, 1, 1, 0, mini_cutoff,
                          2 if in_mini_stream else end, 1 if in_mini_stream else 0, end, 0)
    header += struct.pack('<I', 0) + struct.pack('<I', free) * 108
    with open(path, 'wb') as out:
        out.write(header.ljust(sector, b'\0'))
        out.write(struct.pack('<%dI' % len(fat), *fat))
        out.write(directory)
        if mini_fat:
            out.write(struct.pack('<%dI' % len(mini_fat), *mini_fat))
        out.write(data.ljust(data_sectors * sector, b'\0'))


def small_workbook_stream():
    book = workbook()
    write_row(book.add_sheet('Small'), 0, ['Code', '名称'])
    return book.get_biff_data()


def mini_stream(path):
    """A workbook stream shorter than 4096 bytes, which lives in the compound file's mini stream."""
    write_compound_file(path, small_workbook_stream(), 9)


def large_sectors(path):
    """The same in a compound file of version 4, with 4096-byte sectors."""
    write_compound_file(path, small_workbook_stream(), 12)


def rows(path):
    """Rows after the header: a gap, an empty row, numbers and dates, fewer rows than a preview
    asks for."""
    book = workbook()
    sheet = book.add_sheet('Rows')
    date_style = xlwt.easyxf(num_format_str='YYYY-MM-DD')
    write_row(sheet, 0, ['Code', 'Name', 'Qty', 'Date'])
    write_row(sheet, 1, ['A-1', None, 2.5, datetime.date(2024, 5, 1)], {3: date_style})
    write_row(sheet, 3, ['A-3', '螺栓', None, None, 'beyond the header'])
    sheet.write(4, 2, '')
    book.save(path)


# Excel 5.0/95 workbooks by code page: (CODEPAGE record or None, Python codec, sheet names, header
# of the first sheet).
BIFF5_CODE_PAGES = {
    'biff5_cp936.xls': (936, 'gbk', ['物料', 'BOM'], ['物料编码', '名称', '规格型号']),
    'biff5_cp950.xls': (950, 'cp950', ['零件清單', 'BOM'], ['料號', '品名', '規格']),
    # 表 and ソ end with the byte of a backslash.
    'biff5_cp932.xls': (932, 'cp932', ['部品表', 'BOM'], ['品番', '品名', 'ソース']),
    'biff5_cp1252.xls': (1252, 'cp1252', ['Stückliste', 'BOM'], ['Größe', 'Preis €', 'Señal']),
    'biff5_cp1251.xls': (1251, 'cp1251', ['Детали', 'BOM'], ['Код', 'Название']),
    'biff5_no_code_page.xls': (None, 'cp1252', ['Teile'], ['Maß €']),
    'biff5_unknown_code_page.xls': (12345, 'cp1252', ['Parts'], ['Code']),
}


def write_book(path, stream):
    """An Excel 5.0/95 workbook, its stream named "Book"; and a copy in workbook_stream/ whose
    stream is named "Workbook", as the tests hand it to FreeXL, which reads only that name."""
    write_compound_file(path, stream, 9, 'Book')
    write_compound_file(os.path.join(os.path.dirname(path), 'workbook_stream', os.path.basename(path)), stream, 9)


def biff5_code_page(path):
    number, codec, sheets, header = BIFF5_CODE_PAGES[os.path.basename(path)]
    first = biff5.dimensions(1, len(header)) + b''.join(
        biff5.label(0, column, name, codec) for column, name in enumerate(header))
    cells = [first] + [biff5.dimensions(1, 1) + biff5.label(0, 0, 'Code', codec)] * (len(sheets) - 1)
    globals_records = biff5.code_page(number) if number is not None else b''
    write_book(path, biff5.workbook(list(zip(sheets, cells)), codec, globals_records))


def biff5_cells_stream():
    """Every kind of cell in the first row of "Cells" (a date through a format of the workbook's
    own, a column left out), rows after it with a gap; "StartsLater" whose index says row 1 is
    its first."""
    codec = 'gbk'
    formats = (biff5.code_page(936) + biff5.number_format(164, 'yyyy"年"m"月"d"日"', codec) +
               biff5.cell_format(0) + biff5.cell_format(164))
    header = (biff5.label(0, 0, '编码', codec) + biff5.rich_label(0, 1, '名称', codec) +
              biff5.number(0, 2, 1.5) + biff5.rk(0, 3, biff5.rk_integer(2024)) +
              biff5.mul_rk(0, 4, [biff5.rk_integer(7), biff5.rk_double(0.25)]) +
              biff5.formula_text(0, 6, '合计', codec) + biff5.formula_number(0, 7, 42) +
              biff5.boolean(0, 8, True) + biff5.number(0, 9, 45413, xf=1) + biff5.label(0, 11, 'Unit', codec))
    rows = (biff5.label(1, 0, 'A-1', codec) + biff5.label(1, 1, '螺栓', codec) + biff5.number(1, 2, 2.5) +
            biff5.rich_label(3, 0, 'A-3', codec) + biff5.formula_text(3, 1, '垫圈', codec))
    later = biff5.index(1, 2) + biff5.dimensions(2, 1) + biff5.label(1, 0, 'only', codec)
    cells = biff5.index(0, 4) + biff5.dimensions(4, 12) + header + rows
    return biff5.workbook([('Cells', cells), ('StartsLater', later)], codec, formats)


def biff5_cells(path):
    write_compound_file(path, biff5_cells_stream(), 9, 'Book')


def biff7_book_stream():
    """An Excel 95 workbook with records the reader passes over (WRITEACCESS, FONT, COUNTRY) and
    enough rows for its stream to lie in sectors of its own rather than in the mini stream."""
    codec = 'gbk'
    others = (biff5.record(biff5.WRITEACCESS, biff5.text('张工', codec, '<B').ljust(32, b' ')) +
              biff5.code_page(936) + biff5.record(biff5.FONT, struct.pack('<HHHHHBBBB', 200, 0, 0x7FFF, 400, 0, 0, 0, 134, 0) +
                                                  biff5.text('宋体', codec, '<B')) +
              biff5.cell_format(0) + biff5.record(biff5.COUNTRY, struct.pack('<HH', 86, 86)))
    cells = biff5.index(0, 301) + biff5.dimensions(301, 3) + b''.join(
        biff5.label(0, column, name, codec) for column, name in enumerate(['物料编码', '物料名称', '数量']))
    for row in range(1, 301):
        cells += (biff5.label(row, 0, 'M-%03d' % row, codec) + biff5.label(row, 1, '零件%d' % row, codec) +
                  biff5.rk(row, 2, biff5.rk_integer(row)))
    stream = biff5.workbook([('物料清单', cells), ('空表', biff5.dimensions(0, 0))], codec, others, biff5.EXCEL95)
    assert len(stream) >= 4096
    return stream


def biff7_book(path):
    write_book(path, biff7_book_stream())


def biff5_truncated(path):
    """The Excel 95 workbook cut off within its stream's sectors."""
    write_compound_file(path, biff7_book_stream(), 9, 'Book')
    with open(path, 'r+b') as out:
        out.truncate(os.path.getsize(path) // 2)


def biff5_patched(path, old, new):
    stream = biff5_cells_stream()
    assert stream.count(old) == 1
    write_compound_file(path, stream.replace(old, new), 9, 'Book')


def biff5_label_past_record(path):
    """The first cell's text said to be longer than its record (with no CONTINUE after it)."""
    biff5_patched(path, biff5.text('编码', 'gbk'), struct.pack('<H', 200) + '编码'.encode('gbk'))


def biff5_name_past_record(path):
    """A sheet name said to be longer than its BOUNDSHEET record."""
    biff5_patched(path, biff5.text('StartsLater', 'gbk', '<B'), struct.pack('<B', 200) + b'StartsLater')


def biff4_book(path):
    """A "Book" stream of Excel 4.0, whose BOF says version 4."""
    stream = biff5.record(0x0409, struct.pack('<HHH', 0, biff5.GLOBALS, 0)) + biff5.record(biff5.EOF, b'')
    write_compound_file(path, stream, 9, 'Book')


def encrypted_package(path):
    """An Excel workbook saved with a password: a compound file holding the encrypted package."""
    write_compound_file(path, bytes(range(256)) * 4, 9, 'EncryptedPackage')


def xls_named_xlsx(path):
    """An Excel 97-2003 workbook under an .xlsx name."""
    two_sheets(path)


def near_row_limit(path):
    """A header and rows 1 to 65535, the last row of the format, each with a text of its own and a
    number."""
    book = workbook()
    sheet = book.add_sheet('Rows')
    write_row(sheet, 0, ['编码', '数值'])
    for r in range(1, 65536):
        write_row(sheet, r, ['行%05d' % r, r * 0.25])
        if r % 1000 == 0:
            sheet.flush_row_data()
    book.save(path)


def scattered_rows(path):
    """An Excel 5.0/95 sheet without an index whose 400 rows are stored in a shuffled order, the
    two cells of each row apart."""
    codec = 'cp1252'
    cells = [biff5.label(r, 0, 'R%03d' % r, codec) for r in range(400)] + \
        [biff5.number(r, 1, r + 0.5) for r in range(400)]
    random.Random(20240501).shuffle(cells)
    stream = biff5.workbook([('Scattered', biff5.dimensions(400, 2) + b''.join(cells))], codec)
    write_compound_file(path, stream, 9, 'Book')


def late_cell(path):
    """An Excel 5.0/95 sheet with an index, so rows in order, but a cell of row 2 stored after one
    of row 3: a reader of rows in order passes it over."""
    codec = 'cp1252'
    cells = (biff5.label(0, 0, 'Code', codec) + biff5.label(1, 0, 'A-1', codec) + biff5.label(3, 0, 'A-3', codec) +
             biff5.label(2, 1, 'late', codec) + biff5.label(4, 0, 'A-4', codec))
    stream = biff5.workbook([('Late', biff5.index(0, 5) + biff5.dimensions(5, 2) + cells)], codec)
    write_compound_file(path, stream, 9, 'Book')


def text_file(path):
    with open(path, 'w', encoding='utf-8') as out:
        out.write('Code,Name\nA-1,Bolt\n')


FIXTURES = {
    'two_sheets.xls': two_sheets,
    'headers.xls': headers,
    'booleans.xls': booleans,
    'indexed.xls': indexed,
    'late_strings.xls': late_strings,
    'hidden_sheet.xls': hidden_sheet,
    'no_cells.xls': no_cells,
    'declared_huge.xls': declared_huge,
    'password.xls': password,
    'truncated.xls': truncated,
    'garbage.xls': garbage,
    'no_workbook_stream.xls': no_workbook_stream,
    'mini_stream.xls': mini_stream,
    'large_sectors.xls': large_sectors,
    'text_file.xls': text_file,
    'rows.xls': rows,
    'near_row_limit.xls': near_row_limit,
    'scattered_rows.xls': scattered_rows,
    'late_cell.xls': late_cell,
    'xls_named.xlsx': xls_named_xlsx,
    'encrypted_package.xlsx': encrypted_package,
    'biff5_cells.xls': biff5_cells,
    'biff7_book.xls': biff7_book,
    'biff5_truncated.xls': biff5_truncated,
    'biff5_label_past_record.xls': biff5_label_past_record,
    'biff5_name_past_record.xls': biff5_name_past_record,
    'biff4_book.xls': biff4_book,
}
FIXTURES.update({name: biff5_code_page for name in BIFF5_CODE_PAGES})

if __name__ == '__main__':
    OUT = sys.argv[1]
    os.makedirs(os.path.join(OUT, 'workbook_stream'), exist_ok=True)
    for name, make in FIXTURES.items():
        make(os.path.join(OUT, name))

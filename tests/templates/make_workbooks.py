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
    """A compound file of version 3 (512-byte sectors) or 4 (4096) holding one small stream (by
    default "Workbook") in the mini stream: FAT, directory, mini FAT, then the mini stream's
    sectors."""
    sector = 1 << sector_shift
    end, free, fat_sector, no_entry = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD, 0xFFFFFFFF
    mini = 64
    mini_count = (len(stream) + mini - 1) // mini
    container = stream.ljust(mini_count * mini, b'\0')
    container_sectors = (len(container) + sector - 1) // sector

    fat = [fat_sector, end, end] + [3 + i + 1 for i in range(container_sectors - 1)] + [end]
    fat += [free] * (sector // 4 - len(fat))
    mini_fat = [i + 1 for i in range(mini_count - 1)] + [end]
    mini_fat += [free] * (sector // 4 - len(mini_fat))

    def entry(name, kind, child, start, size):
        encoded = (name + '\0').encode('utf-16-le')
        return (encoded.ljust(64, b'\0') + struct.pack('<HBB', len(encoded), kind, 1) +
                struct.pack('<III', no_entry, no_entry, child) + bytes(16 + 4 + 16) +
                struct.pack('<IQ', start, size))

    directory = entry('Root Entry', 5, 1, 3, len(container)) + entry(name, 2, no_entry, 0, len(stream))
    directory = directory.ljust(sector, b'\0')

    header = bytes.fromhex('D0CF11E0A1B11AE1') + bytes(16)
    header += struct.pack('<HHHHH', 0x3E, 3 if sector_shift == 9 else 4, 0xFFFE, sector_shift, 6) + bytes(6)
    header += struct.pack('<IIIIIIIII', 1 if sector_shift == 12 else 0, 1, 1, 0, 4096, 2, 1, end, 0)
    header += struct.pack('<I', 0) + struct.pack('<I', free) * 108
    with open(path, 'wb') as out:
        out.write(header.ljust(sector, b'\0'))
        out.write(struct.pack('<%dI' % len(fat), *fat))
        out.write(directory)
        out.write(struct.pack('<%dI' % len(mini_fat), *mini_fat))
        out.write(container.ljust(container_sectors * sector, b'\0'))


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


def encrypted_package(path):
    """An Excel workbook saved with a password: a compound file holding the encrypted package."""
    write_compound_file(path, bytes(range(256)) * 4, 9, 'EncryptedPackage')


def xls_named_xlsx(path):
    """An Excel 97-2003 workbook under an .xlsx name."""
    two_sheets(path)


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
    'xls_named.xlsx': xls_named_xlsx,
    'encrypted_package.xlsx': encrypted_package,
}

if __name__ == '__main__':
    OUT = sys.argv[1]
    os.makedirs(OUT, exist_ok=True)
    for name, make in FIXTURES.items():
        make(os.path.join(OUT, name))

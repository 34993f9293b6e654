#!/usr/bin/python3
"""Writes the .xlsx and .csv templates the tests read, each named for what it shows, into one folder.

Run with Debian's /usr/bin/python3, which has python3-openpyxl. Workbooks that need what openpyxl
does not write (shared strings, phonetic guides, crafted damage) are put together part by part.
"""
import datetime
import io
import os
import shutil
import sys
import zipfile

import openpyxl

MAIN_NS = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'
REL_NS = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
PACKAGE_REL_NS = 'http://schemas.openxmlformats.org/package/2006/relationships'


def openpyxl_workbook(path):
    """What openpyxl writes: inline strings, numbers, dates by their number formats, booleans,
    a gap, a hidden sheet and a chart sheet (not listed)."""
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = '物料'
    sheet.append(['物料编码', 2024, 1.5, datetime.date(2024, 5, 1), None,
                  datetime.datetime(2024, 5, 1, 13, 45, 30), True, 45000, 45000.5, '名称 '])
    sheet['H1'].number_format = 'yyyy"年"m"月"d"日"'
    sheet['I1'].number_format = 'mm-dd-yy'
    sheet.append(['A-1', 7, 0.25, datetime.date(1999, 12, 31), None, None, False, None, None, '螺栓'])
    sheet.append(['A-2', None, None, None, '第五列'])
    sheet.append([])
    sheet.append(['A-4'])
    book.create_chartsheet('图表')
    hidden = book.create_sheet('Hidden')
    hidden.sheet_state = 'hidden'
    hidden.append(['Secret'])
    book.create_sheet('Empty')
    book.save(path)


def content_types(parts):
    overrides = ''.join('<Override PartName="/%s" ContentType="application/xml"/>' % part for part in parts)
    return ('<?xml version="1.0" encoding="UTF-8"?>'
            '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
            '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
            '%s</Types>' % overrides)


def sheet_xml(rows_xml):
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
            '<worksheet xmlns="%s" xmlns:r="%s"><sheetData>%s</sheetData></worksheet>' % (MAIN_NS, REL_NS, rows_xml))


def write_parts(path, workbook_xml, relationships, parts):
    """A zip of the workbook part, its relationships ([(id, type, target)]) and further parts."""
    rels = ''.join('<Relationship Id="%s" Type="%s/%s" Target="%s"/>' % (rid, REL_NS, kind, target)
                   for rid, kind, target in relationships)
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as archive:
        archive.writestr('[Content_Types].xml', content_types(['xl/workbook.xml'] + list(parts)))
        archive.writestr('_rels/.rels',
                         '<Relationships xmlns="%s"><Relationship Id="rId1" Type="%s/officeDocument" '
                         'Target="xl/workbook.xml"/></Relationships>' % (PACKAGE_REL_NS, REL_NS))
        archive.writestr('xl/workbook.xml', workbook_xml)
        archive.writestr('xl/_rels/workbook.xml.rels',
                         '<Relationships xmlns="%s">%s</Relationships>' % (PACKAGE_REL_NS, rels))
        for name, data in parts.items():
            archive.writestr(name, data)


def workbook_xml(sheets, date1904=False):
    listed = ''.join('<sheet name="%s" sheetId="%d" r:id="%s"/>' % (name, i + 1, rid)
                     for i, (name, rid) in enumerate(sheets))
    return ('<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="%s" xmlns:r="%s">'
            '<workbookPr%s/><sheets>%s</sheets></workbook>'
            % (MAIN_NS, REL_NS, ' date1904="1"' if date1904 else '', listed))


STYLES = ('<?xml version="1.0" encoding="UTF-8"?><styleSheet xmlns="%s">'
          '<numFmts count="1"><numFmt numFmtId="170" formatCode="yyyy/m/d\\ h:mm"/></numFmts>'
          '<cellXfs count="4"><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="170"/><xf numFmtId="21"/>'
          '</cellXfs></styleSheet>' % MAIN_NS)

SHARED = ('<?xml version="1.0" encoding="UTF-8"?><sst xmlns="%s" count="5" uniqueCount="5">'
          '<si><t>编码</t></si>'
          '<si><r><t>物料</t></r><r><rPr><b/></rPr><t xml:space="preserve">名称 </t></r>'
          '<rPh sb="0" eb="2"><t>ぶつりょう</t></rPh></si>'
          '<si><t>unused</t></si>'
          '<si><t>&lt;规格&gt; &amp;_x000a_型号_x00ZZ_</t></si>'
          '<si><t>数据</t></si>'
          '</sst>' % MAIN_NS)


def handmade(path):
    """Shared strings (runs, a phonetic guide, XML and "_xHHHH_" escapes), inline strings, cells without references,
    a gap, an error cell, a formula's text, custom and built-in date styles in the 1904 system, and
    sheet parts named relative to the workbook and from the root."""
    header = ('<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c>'
              '<c r="D1" t="inlineStr"><is><r><t>行内</t></r><r><t>文字_x0021__x005F_x0041_</t></r>'
              '<rPh sb="0" eb="1"><t>ぎょう</t></rPh></is></c>'
              '<c t="s"><v>3</v></c><c r="G1" t="e"><v>#N/A</v></c><c r="H1" t="str"><f>A1</f><v>公式</v></c>'
              '<c r="I1" s="1"><v>0</v></c><c r="J1" s="2"><v>1.5</v></c><c r="K1" s="3"><v>0.75</v></c>'
              '<c r="L1" t="b"><v>0</v></c><c r="M1" s="1"/></row>')
    data = ('<row r="2"><c r="B2" t="s"><v>4</v></c><c r="C2"><v>-12.5</v></c><c r="D2"><v> 1.5E-3</v></c></row>'
            '<row r="4" spans="1:2"><c r="A4" t="inlineStr"><is><t>四</t></is></c></row>')
    second = '<row r="1"><c r="A1" t="inlineStr"><is><t>Code</t></is></c></row>'
    write_parts(path, workbook_xml([('表一', 'rId1'), ('Sheet 2', 'rId2')], date1904=True),
                [('rId1', 'worksheet', 'worksheets/sheet1.xml'), ('rId2', 'worksheet', '/xl/worksheets/other.xml'),
                 ('rId3', 'styles', 'styles.xml'), ('rId4', 'sharedStrings', 'sharedStrings.xml')],
                {'xl/worksheets/sheet1.xml': sheet_xml(header + data),
                 'xl/worksheets/other.xml': sheet_xml(second),
                 'xl/styles.xml': STYLES, 'xl/sharedStrings.xml': SHARED})


def one_sheet(path, rows_xml, extra_parts=None, target='worksheets/sheet1.xml'):
    parts = {'xl/worksheets/sheet1.xml': sheet_xml(rows_xml)}
    parts.update(extra_parts or {})
    write_parts(path, workbook_xml([('Sheet1', 'rId1')]), [('rId1', 'worksheet', target)], parts)


def commented(path):
    """A sheet with a comment between its rows and a CDATA section in a text, and shared strings
    with a comment: XML that spreadsheet programs do not write, read all the same."""
    rows = ('<row r="1"><c r="A1" t="inlineStr"><is><t><![CDATA[<编码>]]></t></is></c>'
            '<c r="B1" t="s"><v>0</v></c></row><!-- written by hand -->'
            '<row r="2"><c r="A2"><v>7</v></c><c r="B2" t="inlineStr"><is><t>螺栓</t></is></c></row>')
    shared = ('<?xml version="1.0" encoding="UTF-8"?><sst xmlns="%s"><!-- by hand --><si><t>名称</t></si></sst>'
              % MAIN_NS)
    write_parts(path, workbook_xml([('Sheet1', 'rId1')]),
                [('rId1', 'worksheet', 'worksheets/sheet1.xml'), ('rId2', 'sharedStrings', 'sharedStrings.xml')],
                {'xl/worksheets/sheet1.xml': sheet_xml(rows), 'xl/sharedStrings.xml': shared})


def missing_part(path):
    one_sheet(path, '', target='worksheets/absent.xml')


def deep_xml(path):
    one_sheet(path, '<row r="1"><c r="A1" t="inlineStr"><is>' + '<r>' * 100 + '</r>' * 100 + '</is></c></row>')


def too_many_columns(path):
    one_sheet(path, '<row r="1"><c r="A1" t="inlineStr"><is><t>A</t></is></c>'
                    '<c r="XFE1" t="inlineStr"><is><t>past the last column</t></is></c></row>')


def rows_out_of_order(path):
    one_sheet(path, '<row r="3"><c r="A3"><v>3</v></c></row><row r="2"><c r="A2"><v>2</v></c></row>')


def bad_shared_index(path):
    """A row after the header whose cell names a shared string past the end of the table."""
    shared = '<sst xmlns="%s"><si><t>Code</t></si></sst>' % MAIN_NS
    write_parts(path, workbook_xml([('Sheet1', 'rId1')]),
                [('rId1', 'worksheet', 'worksheets/sheet1.xml'), ('rId2', 'sharedStrings', 'sharedStrings.xml')],
                {'xl/worksheets/sheet1.xml': sheet_xml('<row r="1"><c r="A1" t="s"><v>0</v></c></row>'
                                                       '<row r="2"><c r="A2" t="s"><v>1</v></c></row>'),
                 'xl/sharedStrings.xml': shared})


def unpacks_too_large(path):
    """A workbook part that unpacks to 65 MiB (a few kilobytes packed)."""
    write_parts(path, workbook_xml([('Sheet1', 'rId1')]).replace('<sheets>', ' ' * (65 << 20) + '<sheets>'),
                [('rId1', 'worksheet', 'worksheets/sheet1.xml')], {'xl/worksheets/sheet1.xml': sheet_xml('')})


def broken_xml(path):
    write_parts(path, '<workbook xmlns="%s"><sheets><sheet name="A"' % MAIN_NS, [], {})


def with_doctype(path):
    write_parts(path, '<?xml version="1.0"?><!DOCTYPE workbook [<!ENTITY x "x">]>' + workbook_xml([])[38:], [], {})


def not_a_workbook(path):
    with zipfile.ZipFile(path, 'w') as archive:
        archive.writestr('word/document.xml', '<document/>')


def truncated_zip(path):
    data = io.BytesIO()
    openpyxl_workbook(data)
    with open(path, 'wb') as out:
        out.write(data.getvalue()[:len(data.getvalue()) // 2])


MANY_ROWS = 70000
CATEGORIES = 10


def many_strings(path):
    """A sheet of MANY_ROWS rows after its header, each with a shared string of its own, a number and
    one of CATEGORIES shared strings that stand at the end of the table, so that the first data row
    reads the whole table; every 1000th row an inline string as well."""
    header = ['编码', '数值', '类别', '备注']
    strings = header + ['物料%05d-%s' % (r, 'x' * (r % 7)) for r in range(1, MANY_ROWS + 1)] + \
        ['类%d' % c for c in range(CATEGORIES)]
    categories = len(header) + MANY_ROWS
    rows = ['<row r="1">%s</row>' % ''.join('<c r="%s1" t="s"><v>%d</v></c>' % ('ABCD'[i], i) for i in range(4))]
    for r in range(1, MANY_ROWS + 1):
        note = '<c r="D%d" t="inlineStr"><is><t>第%d行</t></is></c>' % (r + 1, r) if r % 1000 == 0 else ''
        rows.append('<row r="%d"><c r="A%d" t="s"><v>%d</v></c><c r="B%d"><v>%s</v></c>'
                    '<c r="C%d" t="s"><v>%d</v></c>%s</row>'
                    % (r + 1, r + 1, len(header) + r - 1, r + 1, repr(r * 0.5), r + 1, categories + r % CATEGORIES,
                       note))
    shared = ('<?xml version="1.0" encoding="UTF-8"?><sst xmlns="%s" uniqueCount="%d">%s</sst>'
              % (MAIN_NS, len(strings), ''.join('<si><t>%s</t></si>' % text for text in strings)))
    write_parts(path, workbook_xml([('Sheet1', 'rId1')]),
                [('rId1', 'worksheet', 'worksheets/sheet1.xml'), ('rId2', 'sharedStrings', 'sharedStrings.xml')],
                {'xl/worksheets/sheet1.xml': sheet_xml(''.join(rows)), 'xl/sharedStrings.xml': shared})


def many_rows_csv(path):
    with open(path, 'w', encoding='utf-8', newline='') as out:
        out.write('编码,名称,数量\n')
        for r in range(1, 200001):
            out.write('K%06d,名称%d,%d\n' % (r, r, r % 97) if r % 5000 != 1234 else '\n')


def csv_file(text, encoding, bom=b''):
    def write(path):
        with open(path, 'wb') as out:
            out.write(bom + text.encode(encoding))
    return write


def raw_file(data):
    def write(path):
        with open(path, 'wb') as out:
            out.write(data)
    return write


def copy_of(source):
    def write(path):
        shutil.copyfile(os.path.join(OUT, source), path)
    return write


FIXTURES = {
    'openpyxl.xlsx': openpyxl_workbook,
    'handmade.xlsx': handmade,
    'missing_part.xlsx': missing_part,
    'commented.xlsx': commented,
    'deep_xml.xlsx': deep_xml,
    'too_many_columns.xlsx': too_many_columns,
    'rows_out_of_order.xlsx': rows_out_of_order,
    'bad_shared_index.xlsx': bad_shared_index,
    'unpacks_too_large.xlsx': unpacks_too_large,
    'broken_xml.xlsx': broken_xml,
    'with_doctype.xlsx': with_doctype,
    'not_a_workbook.xlsx': not_a_workbook,
    'truncated_zip.xlsx': truncated_zip,
    'xlsx_named.xls': copy_of('handmade.xlsx'),
    'utf8_bom.csv': csv_file('物料编码,名称,,单位,\r\nA-1,螺栓,,个\r\n\r\nA-2,"垫圈, 平",x\r\n\r\n', 'utf-8',
                             b'\xef\xbb\xbf'),
    'gb18030.csv': csv_file('物料编码,物料名称,规格\n1.01,螺栓,M8\n1.02,螺母', 'gb18030'),
    'semicolons.csv': csv_file('Code;"Name; full";"Note, with comma";"Two\nlines"\n'
                               'A-1;"Bolt ""M8""";1,5;x\n', 'utf-8'),
    'tabs.csv': csv_file('Code\tName,Short\tUnit\nA-1\tBolt\tpcs\n', 'utf-8'),
    'utf16.csv': csv_file('Code\tName\nA-1\t螺栓\n', 'utf-16-le', b'\xff\xfe'),
    'no_separator.csv': csv_file('Code\nA-1\nA-2\n', 'utf-8'),
    'empty.csv': csv_file('', 'utf-8'),
    'binary.csv': raw_file(b'\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR'),
    'bad_encoding.csv': raw_file(b'Code,Name\n\xff\xfe\xff,x\n'),
    'unclosed_quote.csv': csv_file('Code,"Name\nA-1,Bolt\n', 'utf-8'),
    'late_unclosed_quote.csv': csv_file('Code,Name\nA-1,Bolt\nA-2,"never closed\n', 'utf-8'),
    'many_strings.xlsx': many_strings,
    'many_rows.csv': many_rows_csv,
    'long_line.csv': csv_file('Code,' + 'x' * (1 << 20) + '\n', 'utf-8'),
}

if __name__ == '__main__':
    OUT = sys.argv[1]
    os.makedirs(OUT, exist_ok=True)
    for name, make in FIXTURES.items():
        make(os.path.join(OUT, name))

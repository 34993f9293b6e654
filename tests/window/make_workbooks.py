"""Writes the small Excel 97-2003 workbooks the window tests map columns from."""
import os
import sys

import xlwt

WORKBOOKS = {
    # A template whose item sheet offers ItemCode (padded, and twice) but no column "Code".
    "columns.xls": [
        ("Items", [" ItemCode ", "Name", "Qty", "ItemCode"]),
        ("Other", ["Name", "Size"]),
    ],
    # The same sheet name in another template, with other columns.
    "renamed.xls": [
        ("Items", ["Name", "Weight"]),
    ],
    # A PDM export whose headers name the fields in other forms, for automatic matching.
    "matching.xls": [
        ("Export", ["ITEM CODE", "名 称", "Ｑｔｙ", "Unit", "Note", "损耗率（%）"]),
    ],
    # Data rows for the import preview: a short sheet with faults, and one longer than a preview.
    "preview.xls": [
        ("Items", [" Code ", "Name", "Qty", "Scrap"],
         [["1.01", "Bolt", 2, 5], ["1.02", "", "abc", 100], ["1.03", "Nut", -1]]),
        ("Long", ["Code"], [["C%02d" % number] for number in range(1, 31)]),
    ],
}


def write(path, sheets):
    """Each sheet is (name, header) with one row of "x" under it, or (name, header, rows)."""
    book = xlwt.Workbook(encoding="utf-8")
    for name, header, *data in sheets:
        rows = data[0] if data else [["x"] * len(header)]
        sheet = book.add_sheet(name)
        for column, text in enumerate(header):
            sheet.write(0, column, text)
        for number, row in enumerate(rows, start=1):
            for column, value in enumerate(row):
                sheet.write(number, column, value)
    book.save(path)


def main(folder):
    os.makedirs(folder, exist_ok=True)
    for name, sheets in WORKBOOKS.items():
        write(os.path.join(folder, name), sheets)


if __name__ == "__main__":
    main(sys.argv[1])

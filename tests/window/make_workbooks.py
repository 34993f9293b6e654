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
}


def write(path, sheets):
    book = xlwt.Workbook(encoding="utf-8")
    for name, header in sheets:
        sheet = book.add_sheet(name)
        for column, text in enumerate(header):
            sheet.write(0, column, text)
            sheet.write(1, column, "x")
    book.save(path)


def main(folder):
    os.makedirs(folder, exist_ok=True)
    for name, sheets in WORKBOOKS.items():
        write(os.path.join(folder, name), sheets)


if __name__ == "__main__":
    main(sys.argv[1])

"""Writes the small workbooks the window tests map columns from and check: Excel 97-2003, and
the export with one fault of each cause also as an Excel workbook (.xlsx) and as CSV text."""
import csv
import os
import sys

import openpyxl
import xlwt

# An item export checked as a whole: header, then the rows 2 to 10 of the sheet. Row 2 and row 9
# import (row 9 names its unit); the others each have one fault, row 4 also a unit by its name.
CHECK_HEADER = ["Code", "Name", "Weight", "Decimals", "UseDate", "Batch", "Unit"]
CHECK_ROWS = [
    ["A01", "Bolt", 1.5, 2, "2024-01-31", 1, "PCS"],
    ["A02", "", 1, 2, "2024-01-31", 1, "PCS"],
    ["A03", "Nut", "heavy", 2, "2024-01-31", 0, "个"],
    ["A04", "Pin", 1, 40000, "2024-01-31", 0, "PCS"],
    ["A05", "Key", 1, 2, "someday", 0, "PCS"],
    ["A06", "Ring", 1, 2, "2024-01-31", "maybe", "PCS"],
    ["A07", "Seal", 1, 2, "2024-01-31", 1, "打"],
    ["A08", "Gasket", 1, 2, "2024-01-31", 1, "个"],
    ["A01", "Bolt", 1.5, 2, "2024-01-31", 1, "PCS"],
]
# A BOM whose structure is checked: a known child, a child the items lack, and a cycle of two.
CHECK_BOM = ("BOM", ["Parent", "Child", "Qty"],
             [["3.01.0001", "1.05.0001", 2], ["3.01.0001", "9.99.0001", 1], ["2.01.0001", "2.01.0002", 1],
              ["2.01.0002", "2.01.0001", 1]])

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
    "check.xls": [("Items", CHECK_HEADER, CHECK_ROWS), CHECK_BOM],
    # No sheet of the project's name: the user picks one.
    "sheets.xls": [("First", ["Name"]), ("Export", CHECK_HEADER, CHECK_ROWS)],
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


def write_xlsx(path, sheet, header, rows):
    book = openpyxl.Workbook()
    data = book.active
    data.title = sheet
    data.append(header)
    for row in rows:
        data.append(row)
    book.save(path)


def write_csv(path, header, rows):
    with open(path, "w", encoding="utf-8-sig", newline="") as text:
        writer = csv.writer(text)
        writer.writerow(header)
        writer.writerows(rows)


def main(folder):
    os.makedirs(folder, exist_ok=True)
    for name, sheets in WORKBOOKS.items():
        write(os.path.join(folder, name), sheets)
    write_xlsx(os.path.join(folder, "check.xlsx"), "Items", CHECK_HEADER, CHECK_ROWS)
    write_csv(os.path.join(folder, "check.csv"), CHECK_HEADER, CHECK_ROWS)


if __name__ == "__main__":
    main(sys.argv[1])

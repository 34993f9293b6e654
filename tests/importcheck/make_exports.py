"""Writes the PDM exports the check's tests read: one item sheet with one fault of each cause in
each template format, a large sheet with faults far apart, and a damaged workbook."""
import csv
import datetime
import os
import sys

import openpyxl
import xlwt

HEADER = ["代码", "名称", "单位", "属性", "安全库存", "启用日期", "批次"]
GOOD = ["1.01.001", "螺栓", "PCS", "WG", 10, datetime.date(2024, 1, 31), "是"]

# Each row changes one cell of GOOD (column, value), and says what the check must find there.
FAULTS = [
    (None, None),                  # row 2: no fault
    (1, ""),                       # row 3: required-empty
    (4, "十"),                     # row 4: not-number
    (4, -1e30),                    # row 5: out-of-range
    (5, "2024-13-01"),             # row 6: not-date
    (6, "也许"),                   # row 7: not-boolean
    (2, "PSC"),                    # row 8: unknown-code
    (2, "千克"),                   # row 9: resolved-by-name (a warning)
    (0, "1.01.001"),               # row 10: duplicate-key, of row 2
]


def rows():
    result = []
    for number, (column, value) in enumerate(FAULTS):
        row = list(GOOD)
        row[0] = "1.01.%03d" % (number + 1)
        if column is not None:
            row[column] = value
        result.append(row)
    return result


def text(value):
    if isinstance(value, datetime.date):
        return value.isoformat()
    if isinstance(value, float) or isinstance(value, int):
        return repr(value) if isinstance(value, float) else str(value)
    return value


def write_xls(path, header, body):
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("物料")
    dates = xlwt.easyxf(num_format_str="yyyy-mm-dd")
    for column, name in enumerate(header):
        sheet.write(0, column, name)
    for r, row in enumerate(body, start=1):
        for column, value in enumerate(row):
            if isinstance(value, datetime.date):
                sheet.write(r, column, value, dates)
            elif value != "":
                sheet.write(r, column, value)
    book.save(path)


def write_xlsx(path, header, body):
    book = openpyxl.Workbook(write_only=True)
    sheet = book.create_sheet("物料")
    sheet.append(header)
    for row in body:
        sheet.append([None if value == "" else value for value in row])
    book.save(path)


def write_csv(path, header, body):
    with open(path, "w", encoding="utf-8", newline="") as out:
        writer = csv.writer(out)
        writer.writerow(header)
        for row in body:
            writer.writerow([text(value) for value in row])


def large_rows(count):
    """Good rows, but a number that is none at rows 2, count // 2 + 1 and count + 1."""
    faulty = {2, count // 2 + 1, count + 1}
    for number in range(2, count + 2):
        code = "2.%07d" % number
        yield [code, "物料%07d" % number, "PCS", "WG", "十" if number in faulty else number % 97, "2024-01-31", "否"]


def main(folder):
    os.makedirs(folder, exist_ok=True)
    body = rows()
    write_xls(os.path.join(folder, "export.xls"), HEADER, body)
    write_xlsx(os.path.join(folder, "export.xlsx"), HEADER, body)
    write_csv(os.path.join(folder, "export.csv"), HEADER, body)

    count = 60000
    write_csv(os.path.join(folder, "large.csv"), HEADER, large_rows(count))
    book = openpyxl.Workbook(write_only=True)
    sheet = book.create_sheet("物料")
    sheet.append(HEADER)
    for row in large_rows(count):
        sheet.append(row)
    book.save(os.path.join(folder, "large.xlsx"))

    with open(os.path.join(folder, "export.xlsx"), "rb") as whole:
        data = whole.read()
    with open(os.path.join(folder, "damaged.xlsx"), "wb") as damaged:
        damaged.write(data[: len(data) * 2 // 3])


if __name__ == "__main__":
    main(sys.argv[1])

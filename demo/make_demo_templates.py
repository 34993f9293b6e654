#!/usr/bin/python3
"""Writes the template workbooks the demo projects name: one Excel 97-2003 workbook per project,
whose source sheet holds, in its first row, every column the project maps plus a few more that a
PDM export carries, then some rows of data; a second sheet "说明" describes the export.

Beside them it writes an Excel workbook (.xlsx) exported from a PDM system for no project yet:
its headers name most import fields of an item project in slightly other forms (letter case,
full-width characters, blanks, punctuation) and a few that are no import field, so that a new
project made from it shows automatic matching and the import preview.

The demo projects are read from the seed source (server/seedprojects.cpp): each must have a
workbook here whose file name is the project's template file and whose data sheet is named as
the project's source, and every column the project maps must be in that sheet's first row.
Otherwise nothing is written and the reason goes to standard error.

usage: make_demo_templates.py --seed server/seedprojects.cpp --output DIR
"""

import argparse
import os
import re
import sys

import openpyxl
import openpyxl.styles
import openpyxl.utils
import xlwt

MAX_SEED_BYTES = 1024 * 1024

NOTES_SHEET = "说明"

WORKBOOKS = [
    {
        "file": "物料清单.xls",
        "sheet": "物料清单",
        "title": "标准件与外购件物料清单",
        "columns": ["序号", "物料编码", "物料名称", "规格", "标准号", "材料", "单位", "重量", "物料来源", "版本",
                    "备注"],
        "rows": [
            [1, "1.05.0001", "六角螺栓", "M8×25", "GB/T 5783-2016", "8.8级", "PCS", 0.0135, "外购", "A", "表面镀锌"],
            [2, "1.05.0002", "六角螺母", "M8", "GB/T 6170-2015", "8级", "PCS", 0.0050, "外购", "A", "表面镀锌"],
            [3, "1.05.0003", "平垫圈", "Φ8", "GB/T 97.1-2002", "200HV", "PCS", 0.0011, "外购", "A", ""],
            [4, "1.05.0004", "深沟球轴承", "6204-2RS", "GB/T 276-2013", "GCr15", "PCS", 0.1060, "外购", "A",
             "两面橡胶密封"],
            [5, "1.05.0005", "深沟球轴承", "6308-2Z", "GB/T 276-2013", "GCr15", "PCS", 0.6300, "外购", "A",
             "电机驱动端"],
            [6, "1.05.0006", "弹簧垫圈", "Φ10", "GB/T 93-1987", "65Mn", "PCS", 0.0021, "外购", "A", ""],
            [7, "1.05.0007", "内六角圆柱头螺钉", "M6×20", "GB/T 70.1-2008", "12.9级", "PCS", 0.0062, "外购", "B",
             "发黑处理"],
            [8, "1.05.0008", "O形密封圈", "50×3.55", "GB/T 3452.1-2005", "NBR", "PCS", 0.0020, "外购", "A",
             "耐油"],
            [9, "1.05.0009", "圆柱销", "Φ8×30", "GB/T 119.1-2000", "45钢", "PCS", 0.0118, "外购", "A", ""],
            [10, "1.05.0010", "普通平键", "A10×8×40", "GB/T 1096-2003", "45钢", "PCS", 0.0251, "自制", "A",
             "按图加工"],
            # Rows as PDM exports come with faults, for the check of the whole file to find: an item
            # exported twice, a weight not yet given, a unit by its name, and a unit the ERP lacks.
            [11, "1.05.0003", "平垫圈", "Φ8", "GB/T 97.1-2002", "200HV", "PCS", 0.0011, "外购", "B", "重复导出"],
            [12, "1.05.0011", "六角头螺栓", "M10×40", "GB/T 5782-2016", "8.8级", "PCS", "待定", "外购", "A", ""],
            [13, "1.05.0012", "开口销", "Φ3×20", "GB/T 91-2000", "Q215", "个", 0.0013, "外购", "A", ""],
            [14, "1.05.0013", "紧定螺钉", "M5×8", "GB/T 80-2007", "45H", "打", 0.0012, "外购", "A", "按打采购"],
        ],
        "notes": [
            "本工作簿由 PDM 系统导出：标准件与外购件的物料资料。",
            "数据在工作表“物料清单”中，第一行为列名，从第二行起每行一个物料。",
            "重量的单位为千克；单位列为计量单位代码。",
            "第 11 至 14 行有待修正的数据：重复的物料编码、未填的重量、按名称填写的单位和 ERP 中没有的单位。",
            "导入前请确认物料编码在 ERP 中未被占用。",
        ],
    },
    {
        "file": "电机BOM.xls",
        "sheet": "BOM",
        "title": "三相异步电动机 YE3-132M-4 7.5kW 产品结构",
        "columns": ["序号", "层级", "父项编码", "父项名称", "子项编码", "子项名称", "子项规格", "用量", "单位",
                    "损耗率", "位号", "备注"],
        "rows": [
            [1, 1, "3.01.0002", "三相异步电动机 YE3-132M-4 7.5kW", "2.01.0001", "电机轴", "YE3-132M", 1, "PCS", 0,
             "", ""],
            [2, 1, "3.01.0002", "三相异步电动机 YE3-132M-4 7.5kW", "2.01.0002", "前端盖", "HT250", 1, "PCS", 0,
             "", ""],
            [3, 1, "3.01.0002", "三相异步电动机 YE3-132M-4 7.5kW", "2.01.0003", "后端盖", "HT250", 1, "PCS", 0,
             "", ""],
            [4, 1, "3.01.0002", "三相异步电动机 YE3-132M-4 7.5kW", "2.01.0004", "定子组件", "YE3-132M-4", 1,
             "PCS", 0, "", "含绕组"],
            [5, 1, "3.01.0002", "三相异步电动机 YE3-132M-4 7.5kW", "2.03.0001", "接线盒外壳", "PA66", 1, "PCS",
             0, "", ""],
            [6, 1, "3.01.0002", "三相异步电动机 YE3-132M-4 7.5kW", "1.05.0005", "深沟球轴承", "6308-2Z", 1,
             "PCS", 0, "B1", "驱动端"],
            [7, 1, "3.01.0002", "三相异步电动机 YE3-132M-4 7.5kW", "1.05.0004", "深沟球轴承", "6204-2RS", 1,
             "PCS", 0, "B2", "非驱动端"],
            [8, 1, "3.01.0002", "三相异步电动机 YE3-132M-4 7.5kW", "1.05.0001", "六角螺栓", "M8×25", 8, "PCS", 2,
             "", "端盖紧固"],
            [9, 1, "3.01.0002", "三相异步电动机 YE3-132M-4 7.5kW", "1.05.0003", "平垫圈", "Φ8", 8, "PCS", 2, "",
             ""],
            [10, 2, "2.01.0004", "定子组件", "1.06.0003", "漆包线", "QZY-2/180 Φ1.18", 4.6, "KG", 3, "",
             "绕组用"],
            [11, 2, "2.01.0004", "定子组件", "1.01.0006", "硅钢片", "50W470 δ0.5", 21.5, "KG", 5, "", "冲片叠压"],
            [12, 2, "2.01.0004", "定子组件", "1.03.0004", "绝缘纸", "DMD 0.25", 0.15, "KG", 5, "", "槽绝缘"],
            # Rows with faults for the check of the whole file: a child with no quantity, and two
            # assemblies each listed as the other's child.
            [13, 2, "2.01.0004", "定子组件", "1.05.0002", "六角螺母", "M8", 0, "PCS", 0, "", "用量未填"],
            [14, 1, "2.01.0005", "转子组件", "2.01.0006", "转子铁芯组件", "50W470", 1, "PCS", 0, "", ""],
            [15, 2, "2.01.0006", "转子铁芯组件", "2.01.0005", "转子组件", "YE3-132M", 1, "PCS", 0, "", ""],
        ],
        "notes": [
            "本工作簿由 PDM 系统导出：电机类成品的产品结构（BOM）。",
            "数据在工作表“BOM”中，父项与子项在同一工作表，每行为一条父子关系。",
            "用量为生产一个父项所需的子项数量；损耗率按百分比填写。",
            "层级为 1 的行属于成品，层级为 2 的行属于其下的半成品。",
            "第 13 至 15 行有待修正的数据：用量为 0 的子项，以及互为子项的两个组件。",
        ],
    },
    {
        "file": "机加工艺.xls",
        "sheet": "工艺路线",
        "title": "机加件工艺路线",
        "columns": ["工艺路线编码", "工艺路线名称", "物料编码", "物料名称", "图号", "工序号", "工序", "工序名称",
                    "工序内容", "工作中心", "设备", "准备工时", "工时", "备注"],
        "rows": [
            ["GY-2.01.0001", "电机轴加工", "2.01.0001", "电机轴", "YE3-132M-01-001", 10, "GX01", "下料",
             "圆钢 Φ50 锯切下料，长 420", "WC04", "", 10, 6, ""],
            ["GY-2.01.0001", "电机轴加工", "2.01.0001", "电机轴", "YE3-132M-01-001", 20, "GX02", "车削",
             "粗车各外圆，留余量 1.5", "WC01", "数控车床 CK6140", 30, 25, ""],
            ["GY-2.01.0001", "电机轴加工", "2.01.0001", "电机轴", "YE3-132M-01-001", 30, "GX08", "热处理",
             "调质 HB220-250", "WC03", "", 0, 45, "外协"],
            ["GY-2.01.0001", "电机轴加工", "2.01.0001", "电机轴", "YE3-132M-01-001", 40, "GX02", "车削",
             "精车各外圆及螺纹", "WC01", "数控车床 CK6150", 30, 35, ""],
            ["GY-2.01.0001", "电机轴加工", "2.01.0001", "电机轴", "YE3-132M-01-001", 50, "GX03", "铣削",
             "铣键槽 10×5", "WC02", "立式加工中心 VMC850", 20, 15, ""],
            ["GY-2.01.0001", "电机轴加工", "2.01.0001", "电机轴", "YE3-132M-01-001", 60, "GX05", "磨削",
             "磨轴承挡外圆 Φ40k6", "WC03", "外圆磨床 M1432", 20, 18, ""],
            ["GY-2.01.0001", "电机轴加工", "2.01.0001", "电机轴", "YE3-132M-01-001", 70, "GX13", "检验",
             "按图全尺寸检验", "WC12", "", 0, 10, ""],
            ["GY-2.01.0002", "前端盖加工", "2.01.0002", "前端盖", "YE3-132M-02-001", 10, "GX02", "车削",
             "车止口及轴承室", "WC01", "数控车床 CK6150", 30, 28, ""],
            ["GY-2.01.0002", "前端盖加工", "2.01.0002", "前端盖", "YE3-132M-02-001", 20, "GX04", "钻孔",
             "钻 4-Φ9 安装孔", "WC03", "摇臂钻床 Z3050", 15, 12, ""],
            ["GY-2.01.0002", "前端盖加工", "2.01.0002", "前端盖", "YE3-132M-02-001", 30, "GX13", "检验",
             "检验轴承室尺寸", "WC12", "", 0, 8, ""],
        ],
        "notes": [
            "本工作簿由 PDM 系统导出：机加件的工艺路线与工序。",
            "数据在工作表“工艺路线”中，每行为一道工序，同一工艺路线编码的行属于同一条工艺路线。",
            "工序列为工序代码，工作中心列为工作中心代码。",
            "准备工时与工时的单位为分钟。",
        ],
    },
]


# The item export: its columns, each with the way it makes a row's value from the row's number.
ITEM_EXPORT = {
    "file": "PDM物料导出.xlsx",
    "sheet": "物料导出",
    "notes": [
        "本工作簿由 PDM 系统导出：电机零部件的物料资料，尚未建立导入方案。",
        "列名与 ERP 的导入字段写法略有不同（空格、大小写、全角字符、标点），可用“自动匹配”对应。",
        "图号、单重(KG)、版本与设计者不是物料的导入字段。",
    ],
}

PARTS = [
    ("电机轴", "YE3-132M", "45钢", 6.80),
    ("前端盖", "HT250 Φ260", "HT250", 4.20),
    ("后端盖", "HT250 Φ260", "HT250", 3.90),
    ("机座", "YE3-132M", "HT200", 28.50),
    ("风扇", "Φ220", "PP", 0.35),
    ("风罩", "Φ250", "Q235", 1.10),
    ("接线盒", "JX-132", "ADC12", 0.85),
    ("轴承盖", "Φ90", "HT200", 0.60),
    ("定子铁芯", "50W470", "硅钢", 21.50),
    ("转子铁芯", "50W470", "硅钢", 12.30),
]


def item_export_rows():
    """The header and thirty rows of the item export."""
    header = ["物料 代码", "物料名称", "规格　型号", "助记码：", "图号", "物料属性", "物料-类别", "计量单位组",
              "基本计量单位", "采购计量单位", "生产 计量单位", "库存计量单位", "Fnote", "安全库存 数量", "最低存量",
              "最高存量", "计划单价", "毛重", "净　重", "单重(KG)", "保质期（天）", "ＦＱｔｙＤｅｃｉｍａｌ", "启用日期",
              "版本", "设计者"]
    rows = []
    for number in range(1, 31):
        name, model, material, weight = PARTS[(number - 1) % len(PARTS)]
        series = (number - 1) // len(PARTS) + 1
        unit = "KG" if weight >= 1 else "PCS"
        rows.append([
            "2.%02d.%04d" % (series, number),
            # One part whose name the export lost, for the preview to mark.
            "" if number == 17 else "%s %d型" % (name, series),
            model,
            "DJ%03d" % number,
            "YE3-132M-%02d-%03d" % (series, number),
            "WG" if weight < 1 else "ZZ",
            "BCP",
            "ZL" if weight >= 1 else "SL",
            unit,
            unit,
            unit,
            unit,
            "材料：%s" % material,
            10 * series,
            5 * series,
            50 * series,
            round(weight * 18.5, 2),
            # A weight the designer has not given yet: no number.
            "待定" if number == 23 else round(weight * 1.05, 3),
            weight,
            weight,
            0,
            2,
            "2024-0%d-01" % series,
            "A" if series == 1 else "B",
            ["张工", "李工", "王工"][number % 3],
        ])
    return header, rows


def write_item_export(path):
    header, rows = item_export_rows()
    book = openpyxl.Workbook()
    data = book.active
    data.title = ITEM_EXPORT["sheet"]
    data.append(header)
    for cell in data[1]:
        cell.font = openpyxl.styles.Font(bold=True)
    for row in rows:
        data.append(row)
    for column, name in enumerate(header, start=1):
        widest = max(display_width(row[column - 1]) for row in rows + [header])
        data.column_dimensions[openpyxl.utils.get_column_letter(column)].width = widest + 2
    data.freeze_panes = "A2"
    notes = book.create_sheet(NOTES_SHEET)
    for number, line in enumerate(ITEM_EXPORT["notes"], start=1):
        notes.cell(row=number, column=1, value=line)
    book.save(path)


class TemplateError(Exception):
    pass


STRING = r'u"((?:[^"\\]|\\.)*)"'
MAPPING_TABLE = re.compile(r"constexpr\s+SeedMapping\s+(\w+)\s*\[\]\s*=\s*\{(.*?)\};", re.S)
MAPPING_ENTRY = re.compile(r"\{\s*%s\s*,\s*%s\s*,\s*%s\s*,\s*-?\d+\s*\}" % (STRING, STRING, STRING))
PROJECT_TABLE = re.compile(r"constexpr\s+SeedProject\s+projects\s*\[\]\s*=\s*\{(.*?)\};", re.S)
PROJECT_ENTRY = re.compile(r"\{\s*%s\s*,\s*%s\s*,\s*-?\d+\s*,\s*%s\s*,\s*%s\s*,\s*(\w+)\s*\}" % ((STRING,) * 4))


def entries(pattern, body, what):
    """The matches of pattern in body; raises when body holds an entry the pattern does not read."""
    found = list(pattern.finditer(body))
    if len(found) != body.count("{"):
        raise TemplateError("cannot read every entry of %s" % what)
    return found


def seeded_projects(seed_path):
    """The demo projects of the seed: (template file, source, mapped column names) each."""
    if os.path.getsize(seed_path) > MAX_SEED_BYTES:
        raise TemplateError("%s is larger than %d bytes" % (seed_path, MAX_SEED_BYTES))
    with open(seed_path, encoding="utf-8") as seed:
        text = seed.read()
    mappings = {}
    for table in MAPPING_TABLE.finditer(text):
        found = entries(MAPPING_ENTRY, table.group(2), "%s in %s" % (table.group(1), seed_path))
        mappings[table.group(1)] = [entry.group(2) for entry in found if entry.group(2)]
    project_table = PROJECT_TABLE.search(text)
    if not mappings or not project_table:
        raise TemplateError("%s holds no SeedMapping tables and projects table" % seed_path)
    projects = []
    for entry in entries(PROJECT_ENTRY, project_table.group(1), "projects in %s" % seed_path):
        name, _, template, source, table = entry.groups()
        if table not in mappings:
            raise TemplateError("project %s names the unknown mapping table %s" % (name, table))
        projects.append((template, source, mappings[table]))
    return projects


def check(workbooks, projects):
    """Raises when a seeded project has no workbook here or maps a column its sheet lacks."""
    by_file = {workbook["file"]: workbook for workbook in workbooks}
    for template, source, mapped in projects:
        workbook = by_file.get(template)
        if workbook is None:
            raise TemplateError("no demo workbook is made for the template %s" % template)
        if workbook["sheet"] != source:
            raise TemplateError("%s has the sheet %s, the project reads %s" % (template, workbook["sheet"], source))
        missing = [column for column in mapped if column not in workbook["columns"]]
        if missing:
            raise TemplateError("the sheet %s of %s lacks the mapped columns %s"
                                % (source, template, ", ".join(missing)))
    for workbook in workbooks:
        for row in workbook["rows"]:
            if len(row) != len(workbook["columns"]):
                raise TemplateError("a row of %s has %d cells for %d columns"
                                    % (workbook["file"], len(row), len(workbook["columns"])))


def display_width(value):
    """The width of a cell's text in characters, a CJK character counting as two."""
    text = str(value)
    return sum(2 if ord(character) > 0x2e7f else 1 for character in text)


def write_workbook(workbook, path):
    header = xlwt.easyxf("font: bold on; pattern: pattern solid, fore_colour gray25; borders: bottom thin")
    book = xlwt.Workbook(encoding="utf-8")
    data = book.add_sheet(workbook["sheet"])
    for column, name in enumerate(workbook["columns"]):
        data.write(0, column, name, header)
        widest = max(display_width(row[column]) for row in workbook["rows"] + [workbook["columns"]])
        data.col(column).width = 256 * (widest + 2)
    for number, row in enumerate(workbook["rows"], start=1):
        for column, value in enumerate(row):
            data.write(number, column, value)
    data.set_panes_frozen(True)
    data.set_horz_split_pos(1)
    notes = book.add_sheet(NOTES_SHEET)
    notes.write(0, 0, workbook["title"], xlwt.easyxf("font: bold on, height 280"))
    for number, line in enumerate(workbook["notes"], start=2):
        notes.write(number, 0, line)
    notes.col(0).width = 256 * 80
    book.save(path)


def main():
    parser = argparse.ArgumentParser(description="Writes the demo projects' template workbooks.")
    parser.add_argument("--seed", required=True, help="the seed source naming the demo projects")
    parser.add_argument("--output", required=True, help="the folder the workbooks are written to")
    arguments = parser.parse_args()
    try:
        check(WORKBOOKS, seeded_projects(arguments.seed))
        os.makedirs(arguments.output, exist_ok=True)
        writers = [(workbook["file"], lambda path, workbook=workbook: write_workbook(workbook, path))
                   for workbook in WORKBOOKS]
        writers.append((ITEM_EXPORT["file"], write_item_export))
        for name, write in writers:
            path = os.path.join(arguments.output, name)
            partial = path + ".part"
            write(partial)
            os.replace(partial, path)
    except (TemplateError, OSError) as failure:
        print("make_demo_templates: %s" % failure, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

/*
 * Checks the import preview page: the lines it builds from a workbook sheet and the field map, the
 * cells it marks, and the message it gives when there is nothing to show. Rows are composed with
 * small helpers and put in by showRows; showPreview then switches tabs so that the page is shown
 * afresh, and the tests read its cells back. Each field of the map is a column of the preview, in
 * the same order, and preview lines and columns count from 0.
 */
#include "gridfixture.h"
#include "window/importpreviewpage.h"

#include <QFile>

namespace {

// The preview of "preview.xls", sheet "Items" (" Code ", Name, Qty, Scrap):
//   1.01 | Bolt | 2   | 5
//   1.02 |      | abc | 100
//   1.03 | Nut  | -1
class ImportPreviewTest : public GridTest
{
protected:
    // Works on its own copy of the row and returns it, so the helpers can be nested. It overwrites
    // needSave and valueType even when they are not passed, so an outer call undoes what an inner
    // one set there.
    static Row mapped(Row row, const char *column, qint32 needSave = 0, const char *valueType = "VARCHAR(80)")
    {
        row.mapping = QString::fromUtf8(column);
        row.needSave = needSave;
        row.valueType = QString::fromUtf8(valueType);
        return row;
    }

    // Also resets srcTable and needSave to its defaults, and leaves any mapping in place.
    static Row withDefault(Row row, const char *value, const char *srcTable = "", qint32 needSave = 0)
    {
        row.defaultValue = QString::fromUtf8(value);
        row.srcTable = QString::fromUtf8(srcTable);
        row.needSave = needSave;
        return row;
    }

    // Changes the source table alone, which is why it can be put around mapped() without losing
    // the value type.
    static Row withSource(Row row, const char *srcTable)
    {
        row.srcTable = QString::fromUtf8(srcTable);
        return row;
    }

    QList<Row> itemRows() const
    {
        constexpr qint32 required = projectserver::row::Required;
        // The sheet's heading is " Code " with spaces, yet the mapping "Code" has to find it. The
        // last field is required but has neither mapping nor default, so its column stays empty.
        return {mapped(field(QStringLiteral("FNumber"), QStringLiteral("物料代码")), "Code", required),
                mapped(field(QStringLiteral("FName"), QStringLiteral("名称")), "Name", required),
                mapped(field(QStringLiteral("FAuxQty"), QStringLiteral("数量")), "Qty", 0, "Decimal(28,10)"),
                mapped(field(QStringLiteral("FScrap"), QStringLiteral("损耗率(%)")), "Scrap", 0,
                       "Decimal(28,10)"),
                // Codes of base data, though the field's type is a number.
                withSource(
                    mapped(field(QStringLiteral("FUnitGroupID"), QStringLiteral("单位组")), "Name", 0, "INT"),
                    "vwUnitGroup"),
                withDefault(field(QStringLiteral("FUnit"), QStringLiteral("单位")), "01", "ItemUnit"),
                withDefault(field(QStringLiteral("FNote"), QStringLiteral("备注")), "无"),
                withDefault(field(QStringLiteral("FMode"), QStringLiteral("方式")), "", "", required)};
    }

    R2OZAVurevuv::ImportPreviewPage &preview() const { return *window->pagPreview; }

    QStringList line(int number) const
    {
        QStringList cells;
        for (int column = 0; column < preview().columnCount(); ++column)
            cells.append(preview().cellText(number, column));
        return cells;
    }

    // Gives the marked columns in ascending order, so a test can compare them with a plain list.
    QList<int> marked(int number) const
    {
        QList<int> columns;
        for (int column = 0; column < preview().columnCount(); ++column) {
            if (preview().cellMarked(number, column))
                columns.append(column);
        }
        return columns;
    }

    void showPreview()
    {
        // Leaving for tab 0 first makes the page shown anew even if it is already current;
        // selecting tab 2 alone would then change nothing.
        window->tabProject->setCurrentTab(0);
        window->tabProject->setCurrentTab(2);
    }
};

TEST_F(ImportPreviewTest, EachDataRowAsTheMappingImportsItWithFaultsInRed)
{
    runModal([&] {
        showRows(itemRows(), workbook("preview.xls"), QStringLiteral("Items"));
        showPreview();
        ASSERT_EQ(preview().columnCount(), 8);
        EXPECT_EQ(preview().columnCaption(0), QStringLiteral("物料代码"));
        EXPECT_EQ(preview().columnCaption(7), QStringLiteral("方式"));
        // The sheet has three data rows: fewer than a preview takes.
        ASSERT_EQ(preview().lineCount(), 3);
        // The number in the message is the count of lines shown, 3 here, not the limit of twenty.
        EXPECT_EQ(preview().message(),
                  QStringLiteral(
                      "按当前映射导入的前 3 行数据；红色：导入时会被拒绝的值，琥珀色：按名称取得的代码。"));
        // A default from base data is followed by a note in brackets. It does not depend on the
        // sheet, so all three lines have the same text.
        const QString unit = QStringLiteral("01 (取物料的基本计量单位)");
        EXPECT_EQ(line(0), QStringList({QStringLiteral("1.01"), QStringLiteral("Bolt"), QStringLiteral("2"),
                                        QStringLiteral("5"), QStringLiteral("Bolt"), unit,
                                        QStringLiteral("无"), QString()}));
        EXPECT_EQ(line(1),
                  QStringList({QStringLiteral("1.02"), QString(), QStringLiteral("abc"),
                               QStringLiteral("100"), QString(), unit, QStringLiteral("无"), QString()}));
        EXPECT_EQ(line(2),
                  QStringList({QStringLiteral("1.03"), QStringLiteral("Nut"), QStringLiteral("-1"), QString(),
                               QStringLiteral("Nut"), unit, QStringLiteral("无"), QString()}));
        // Required and empty; a quantity that is no number or out of its range; a name that is no
        // code of the unit groups.
        EXPECT_EQ(marked(0), QList<int>({4, 7}));
        EXPECT_EQ(marked(1), QList<int>({1, 2, 3, 7}));
        // The quantity -1 is out of range and Nut is no unit-group code. The missing scrap value
        // in column 3 is allowed.
        EXPECT_EQ(marked(2), QList<int>({2, 4, 7}));
    });
}

TEST_F(ImportPreviewTest, ALongSheetGivesTwentyLines)
{
    runModal([&] {
        showRows({mapped(field(QStringLiteral("FNumber"), QStringLiteral("物料代码")), "Code")},
                 workbook("preview.xls"), QStringLiteral("Long"));
        showPreview();
        ASSERT_EQ(preview().lineCount(), 20);
        EXPECT_EQ(preview().cellText(0, 0), QStringLiteral("C01"));
        // With C01 first, C20 as the last line shows that the rows are taken from the top without
        // gaps at the end.
        EXPECT_EQ(preview().cellText(19, 0), QStringLiteral("C20"));
    });
}

TEST_F(ImportPreviewTest, AChangedMappingIsShownWhenThePageIsShownAgain)
{
    runModal([&] {
        showRows(itemRows(), workbook("preview.xls"), QStringLiteral("Items"), QStringLiteral("MODIFY"));
        showPreview();
        ASSERT_EQ(preview().cellText(1, 1), QString());
        // Grid cells are addressed by column, then row, from 1, with fields as rows. This maps
        // FName, preview column 1, to Code; the next two lines take FNumber's mapping away and
        // give it the default 9.99.
        window->vsMap->setCellText(2, 2, QStringLiteral("Code"));
        window->vsMap->setCellText(2, 1, QString());
        window->vsMap->setCellText(3, 1, QStringLiteral("9.99"));
        showPreview();
        EXPECT_EQ(preview().cellText(1, 0), QStringLiteral("9.99"));
        EXPECT_EQ(preview().cellText(1, 1), QStringLiteral("1.02"));
        // The required name now has a value, so its mark has to go.
        EXPECT_FALSE(preview().cellMarked(1, 1));
    });
}

TEST_F(ImportPreviewTest, WithoutTemplateOrSheetOrReadableFileALineSaysWhy)
{
    const QString copy = dir.filePath(QStringLiteral("copy.xls"));
    // The test overwrites the file later, so it works on a copy in the temporary directory and
    // leaves the common workbook intact.
    ASSERT_TRUE(QFile::copy(workbook("preview.xls"), copy));
    runModal([&] {
        showRows(itemRows());
        showPreview();
        EXPECT_EQ(preview().message(), QStringLiteral("未选择模板文件，没有可预览的数据。"));
        EXPECT_EQ(preview().lineCount(), 0);

        showRows(itemRows(), copy, QString());
        showPreview();
        EXPECT_EQ(preview().message(), QStringLiteral("未选择字段来源，没有可预览的数据。"));

        showRows(itemRows(), copy, QStringLiteral("Items"));
        showPreview();
        // The page must hold lines at this point, or the count of 0 at the end would not show that
        // old ones are removed.
        ASSERT_EQ(preview().lineCount(), 3);
        QFile file(copy);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("not a workbook any more");
        // Closing writes the text out before the page reads the file again.
        file.close();
        showPreview();
        EXPECT_TRUE(preview().message().startsWith(QStringLiteral("无法读取模板文件：")));
        // Something must follow the fixed prefix, so that the user learns the cause.
        EXPECT_GT(preview().message().size(), QStringLiteral("无法读取模板文件：").size());
        EXPECT_EQ(preview().lineCount(), 0);
    });
}

TEST_F(ImportPreviewTest, AFieldMapWhoseRowsCannotBeReadIsSaidInsteadOfShown)
{
    runModal([&] {
        showRows(itemRows(), workbook("preview.xls"), QStringLiteral("Items"));
        // Done after showRows, so the grid has been filled from proper rows and the preview is
        // what meets the text in place of row 2.
        WindowProbe::project(*window).FieldMap()->package()->setItem(
            2, automation::Variant(QStringLiteral("不是行")));
        showPreview();
        EXPECT_TRUE(preview().message().startsWith(QStringLiteral("无法显示导入预览：")));
        EXPECT_EQ(preview().lineCount(), 0);
    });
}

} // namespace

/*
 * Covers a stored project whose mapped template columns have since gone. The helper saves a
 * project through the window against one workbook and then puts another workbook at the same path,
 * so the stored mappings and the file disagree. Each test then moves to another project and clicks
 * back, which makes the window compare the two, and checks the list shown and the mapping cells
 * left in the grid.
 */
#include "editingfixture.h"

#include <QFile>

namespace {

// A stored project whose template has since lost some of the columns it maps.
class LostMappingsTest : public EditingTest
{
protected:
    // Saves a new project over a copy of "columns.xls" (sheet "Items": ItemCode, Name, Qty) with
    // the rows mapped as given, then puts "renamed.xls" (Name, Weight) in the copy's place.
    qint32 saveThenRenameColumns(const QList<Row> &rows)
    {
        const QString copy = dir.filePath(QStringLiteral("export.xls"));
        EXPECT_TRUE(QFile::copy(workbook("columns.xls"), copy));
        showRows(rows, QString(), QString(), QStringLiteral("ADD"));
        window->txtName->setText(QStringLiteral("Gear"));
        window->txtTemplate->setText(copy);
        window->cboSource->setText(QStringLiteral("Items"));
        for (int i = 0; i < rows.size(); ++i)
            window->vsMap->setCellText(2, i + 1, rows.at(i).mapping);
        // The save has to come before the swap below, while ItemCode, Name and Qty are all still
        // in the workbook at this path.
        click("SaveBar");
        EXPECT_EQ(state(), QStringLiteral("OK"));
        EXPECT_TRUE(QFile::remove(copy));
        EXPECT_TRUE(QFile::copy(workbook("renamed.xls"), copy));
        return idOf(QStringLiteral("Gear"));
    }

    static Row mapped(const char *key, const char *caption, const char *column)
    {
        Row row = field(QString::fromUtf8(key), QString::fromUtf8(caption));
        row.mapping = QString::fromUtf8(column);
        return row;
    }
};

TEST_F(LostMappingsTest, ShowingTheProjectNamesTheRowsThatLostTheirColumnOnce)
{
    runModal([&] {
        const qint32 id = saveThenRenameColumns(
            {mapped("FNumber", "物料代码", "ItemCode"), mapped("FName", "名称", "Name"),
             mapped("FQty", "数量", "Qty"), field(QStringLiteral("FNote"), QStringLiteral("备注"))});
        ASSERT_GT(id, 0);
        // The save leaves the new project selected, so another one is shown first. The counters
        // are reset after that click and hold just what showing the project again produces.
        clickNode(1);
        listed.clear();
        listsShown = 0;
        clickNode(id);
        // One entry names both lost rows. FName is left out because Name exists in both workbooks,
        // and FNote because it never had a mapping.
        EXPECT_EQ(listed, QStringList{QStringLiteral("|模板的数据源中已没有以下字段映射的列：[物料代码] "
                                                     "映射的列“ItemCode”；[数量] 映射的列“Qty”")});
        EXPECT_EQ(listsShown, 1);
        EXPECT_EQ(window->vsMap->cellText(2, 2), QStringLiteral("Name"));
        // The lost mapping is also blanked in the grid, while row 2 above keeps its column.
        EXPECT_TRUE(window->vsMap->cellText(2, 1).isEmpty());
    });
}

TEST_F(LostMappingsTest, NothingIsSaidWhenEveryColumnIsStillThere)
{
    runModal([&] {
        const qint32 id = saveThenRenameColumns({mapped("FName", "名称", "Name")});
        ASSERT_GT(id, 0);
        clickNode(1);
        listsShown = 0;
        clickNode(id);
        EXPECT_EQ(listsShown, 0);
        EXPECT_EQ(window->vsMap->cellText(2, 1), QStringLiteral("Name"));
    });
}

} // namespace

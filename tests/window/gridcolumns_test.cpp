/*
 * Checks the field-map grid's column widths, captions and column definitions in a window that has
 * had no project put in by the test. Each test makes its own window and opens it with runModal;
 * two of them look at the grid while the window is open, the last reads ColSetting() once runModal
 * has returned. Grid columns count from 1 and the expected lists from 0, hence the shift by one in
 * the loops.
 */
#include "automation/conversions.h"
#include "automation/dictionary.h"
#include "windowfixture.h"

using namespace automation;
using R2OZAVurevuv::frmPDMProject;

namespace {

using GridColumnsTest = WindowTest;

TEST_F(GridColumnsTest, WidthsFollowTheConvertedGridWidth)
{
    const auto windowObject = std::make_shared<frmPDMProject>();
    frmPDMProject &window = *windowObject;
    // A character width that makes the grid's load-time width convert to 40 units.
    window.vsMap->setCharacterWidth(window.vsMap->widthTwips() / controls::twipsPerPixelX() / 40.0);
    // The character width must be set before this call, since the conversion happens at load. For
    // example, a grid of 6000 twips at 15 twips per pixel is 400 pixels wide, so a character of 10
    // pixels makes it 40 units.
    runModal(window, [&] {
        const QList<double> widths = {9, 9, 7, 11, 7};
        for (int col = 1; col <= 5; ++col) {
            SCOPED_TRACE(col);
            EXPECT_NEAR(window.vsMap->colWidth(col), widths.at(col - 1), 0.01);
        }
    });
}

TEST_F(GridColumnsTest, FiveCaptionedColumnsAndNoRows)
{
    const auto windowObject = std::make_shared<frmPDMProject>();
    frmPDMProject &window = *windowObject;
    runModal(window, [&] {
        // Row 0 holds the captions and is not counted here, so a grid with 0 rows still has text
        // to compare below.
        EXPECT_EQ(window.vsMap->maxRows(), 0);
        ASSERT_EQ(window.vsMap->maxCols(), 5);
        const QStringList captions = {QStringLiteral("W2数据列"), QStringLiteral("PDM数据列"),
                                      QStringLiteral("默认值"), QStringLiteral("默认值说明"),
                                      QStringLiteral("参与更新")};
        for (int col = 1; col <= 5; ++col)
            EXPECT_EQ(window.vsMap->cellText(col, 0), captions.at(col - 1));
    });
}

struct ColumnCase
{
    const char *name;
    qint32 controlType;
    bool lock;
};

TEST_F(GridColumnsTest, ColumnDefinitionsCarryNameKindAndLock)
{
    const QList<ColumnCase> columns = {
        {"W2", 1, true}, {"PDM", 8, false}, {"Default", 1, false}, {"Desc", 1, true}, {"Update", 10, false},
    };
    const auto windowObject = std::make_shared<frmPDMProject>();
    frmPDMProject &window = *windowObject;
    runModal(window);
    const auto settings = window.ColSetting();
    ASSERT_EQ(settings->count(), 5);
    for (qint32 i = 1; i <= 5; ++i) {
        const auto column = settings->item(i).objectAs<Dictionary>();
        const ColumnCase &expected = columns.at(i - 1);
        SCOPED_TRACE(expected.name);
        // Compared as a list, so the order of the keys counts as well as their names.
        EXPECT_EQ(column->keys(),
                  QStringList({QStringLiteral("Caption"), QStringLiteral("Name"), QStringLiteral("Width"),
                               QStringLiteral("ControlType"), QStringLiteral("Lock")}));
        EXPECT_EQ(column->value(QStringLiteral("Name")), Variant(expected.name));
        EXPECT_EQ(column->value(QStringLiteral("ControlType")), Variant(expected.controlType));
        EXPECT_EQ(column->value(QStringLiteral("Lock")), Variant(expected.lock));
    }
    // Width is checked apart from the table because its type differs between columns: a qint16
    // here, a Single in column 1.
    EXPECT_EQ(settings->item(5).objectAs<Dictionary>()->value(QStringLiteral("Width")), Variant(qint16(7)));
    EXPECT_EQ(settings->item(1).objectAs<Dictionary>()->value(QStringLiteral("Width")).type(),
              Variant::Type::Single);
}

} // namespace

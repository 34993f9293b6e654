#include "controls/spreadsheet.h"
#include "controlstestsupport.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QWidget>

using namespace controls;

namespace {

struct Leave
{
    int col, row, newCol, newRow;
    bool operator==(const Leave &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Leave &leave)
{
    return out << '(' << leave.col << ',' << leave.row << ")->(" << leave.newCol << ',' << leave.newRow
               << ')';
}

class SpreadsheetEditing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_window.resize(700, 300);
        m_grid = new Spreadsheet(QStringLiteral("vsMap"), &m_window);
        m_grid->setGeometry(0, 0, 600, 250);
        m_grid->setMaxCols(5);
        m_grid->setMaxRows(4);
        m_other = new QLineEdit(&m_window);
        m_other->setGeometry(610, 0, 80, 24);
        QObject::connect(m_grid, &Spreadsheet::changed, m_grid, [this](int col, int row) {
            m_events.append(QStringLiteral("changed %1,%2").arg(col).arg(row));
        });
        QObject::connect(m_grid, &Spreadsheet::comboSelChange, m_grid, [this](int col, int row) {
            m_events.append(
                QStringLiteral("combo %1,%2=%3").arg(col).arg(row).arg(m_grid->cellText(col, row)));
        });
        QObject::connect(m_grid, &Spreadsheet::leaveCell, m_grid,
                         [this](int col, int row, int newCol, int newRow, bool &cancel) {
                             m_leaves.append({col, row, newCol, newRow});
                             cancel = m_refuseMoves;
                         });
        m_window.show();
        m_window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    }

    void setType(int col, int row, CellType type, const QString &items = {})
    {
        m_grid->setBlockMode(false);
        m_grid->setCol(col);
        m_grid->setRow(row);
        m_grid->setCellType(type);
        m_grid->setTypeComboBoxList(items);
    }

    QPoint centreOf(int col, int row) const
    {
        return m_grid->view()->visualRect(m_grid->view()->model()->index(row - 1, col - 1)).center();
    }

    void click(int col, int row)
    {
        QTest::mouseClick(m_grid->view()->viewport(), Qt::LeftButton, {}, centreOf(col, row));
    }

    // Opens the editor of a cell the way a user does: go to it, press F2.
    QWidget *openEditor(int col, int row)
    {
        m_grid->setActiveCell(col, row);
        QTest::keyClick(m_grid->view(), Qt::Key_F2);
        return m_grid->activeEditor();
    }

    // Return ends the edit; the view commits it on its next round of posted events.
    static void pressReturn(QWidget *editor)
    {
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::sendPostedEvents();
    }

    QWidget m_window;
    Spreadsheet *m_grid = nullptr;
    QLineEdit *m_other = nullptr;
    QStringList m_events;
    QList<Leave> m_leaves;
    bool m_refuseMoves = false;
};

TEST_F(SpreadsheetEditing, TypedTextIsStoredAndReportedOnce)
{
    QWidget *editor = openEditor(3, 2);
    ASSERT_NE(qobject_cast<QLineEdit *>(editor), nullptr);
    typeText(editor, QStringLiteral("默认abc"));
    pressReturn(editor);
    EXPECT_EQ(m_grid->cellText(3, 2), QStringLiteral("默认abc"));
    EXPECT_EQ(m_events, QStringList{"changed 3,2"});

    m_grid->setCellText(3, 2, QStringLiteral("by code"));
    m_grid->setCol(3);
    m_grid->setRow(2);
    m_grid->setText(QStringLiteral("by code again"));
    EXPECT_EQ(m_events.size(), 1);
}

TEST_F(SpreadsheetEditing, UserTextMustFitTheCellKind)
{
    struct KindCase
    {
        const char *name;
        CellType type;
        const char *typed;
        const char *stored;
    };
    const KindCase cases[] = {
        {"integerRefusesLetters", CellType::Integer, "12a3", "123"},
        {"integerSignAloneIsDropped", CellType::Integer, "-", ""},
        {"decimal", CellType::Float, "-1.5", "-1.5"},
        {"decimalTakesOnePoint", CellType::Float, "1.2.3", "1.23"},
        {"dateIsNormalised", CellType::Date, "2024/2/3", "2024-02-03"},
        {"impossibleDateIsDropped", CellType::Date, "2024-02-30", ""},
        {"dateRefusesLetters", CellType::Date, "2024-x12-31", "2024-12-31"},
        {"textTakesAnything", CellType::Edit, "O'Brien 1.2", "O'Brien 1.2"},
    };
    for (const KindCase &row : cases) {
        SCOPED_TRACE(row.name);
        m_grid->setCellText(3, 1, QString());
        setType(3, 1, row.type);
        QWidget *editor = openEditor(3, 1);
        ASSERT_NE(editor, nullptr);
        typeText(editor, QString::fromLatin1(row.typed));
        pressReturn(editor);
        EXPECT_EQ(m_grid->cellText(3, 1), QString::fromLatin1(row.stored));
    }
}

TEST_F(SpreadsheetEditing, LockedCellsGetNoEditorWhileProtected)
{
    m_grid->setCol(2);
    m_grid->setRow(3);
    m_grid->setLock(true);
    EXPECT_EQ(openEditor(2, 3), nullptr);
    QTest::keyClicks(m_grid->view(), QStringLiteral("a"));
    EXPECT_EQ(m_grid->activeEditor(), nullptr);
    EXPECT_EQ(m_grid->cellText(2, 3), QString());

    m_grid->setProtect(false);
    QWidget *editor = openEditor(2, 3);
    ASSERT_NE(editor, nullptr);
    typeText(editor, QStringLiteral("ok"));
    pressReturn(editor);
    EXPECT_EQ(m_grid->cellText(2, 3), QStringLiteral("ok"));
}

TEST_F(SpreadsheetEditing, ChangeHandlerMayRewriteTheCell)
{
    QObject::connect(m_grid, &Spreadsheet::changed, m_grid, [this](int col, int row) {
        m_grid->setCol(col);
        m_grid->setRow(row);
        m_grid->setText(m_grid->text().remove(QLatin1Char('\'')));
    });
    QWidget *editor = openEditor(3, 4);
    typeText(editor, QStringLiteral("O'Brien"));
    pressReturn(editor);
    EXPECT_EQ(m_grid->cellText(3, 4), QStringLiteral("OBrien"));
    EXPECT_EQ(m_events, QStringList{"changed 3,4"});
}

TEST_F(SpreadsheetEditing, LeaveCellReportsUserMovesAndMayRefuseThem)
{
    m_grid->setActiveCell(1, 1);
    QTest::keyClick(m_grid->view(), Qt::Key_Right);
    EXPECT_EQ(m_grid->activeCol(), 2);
    click(4, 3);
    EXPECT_EQ(m_grid->activeRow(), 3);
    m_refuseMoves = true;
    QTest::keyClick(m_grid->view(), Qt::Key_Down);
    click(1, 1);
    EXPECT_EQ(m_grid->activeCol(), 4);
    EXPECT_EQ(m_grid->activeRow(), 3);
    EXPECT_EQ(m_leaves, (QList<Leave>{{1, 1, 2, 1}, {2, 1, 4, 3}, {4, 3, 4, 4}, {4, 3, 1, 1}}));
}

TEST_F(SpreadsheetEditing, LeavingTheGridReportsMinusOne)
{
    m_grid->setActiveCell(2, 3);
    m_grid->view()->setFocus();
    QWidget *editor = openEditor(3, 3);
    ASSERT_NE(editor, nullptr);
    m_leaves.clear();
    m_other->setFocus();
    EXPECT_EQ(m_leaves, QList<Leave>{(Leave{3, 3, -1, -1})});
    EXPECT_EQ(m_grid->activeCol(), 3);
}

TEST_F(SpreadsheetEditing, ComboCellOffersItsItemsAndReportsTheChoiceAfterTakingIt)
{
    struct ListCase
    {
        const char *items;
        QStringList offered;
    };
    for (const ListCase &row : {ListCase{"\tCode\tName", {"", "Code", "Name"}},
                                ListCase{"01\t02", {"01", "02"}}, ListCase{"", {}}}) {
        SCOPED_TRACE(row.items);
        setType(2, 1, CellType::ComboBox, QString::fromLatin1(row.items));
        click(2, 1);
        auto *combo = qobject_cast<QComboBox *>(m_grid->activeEditor());
        ASSERT_NE(combo, nullptr);
        QStringList offered;
        for (int index = 0; index < combo->count(); ++index)
            offered.append(combo->itemText(index));
        EXPECT_EQ(offered, row.offered);
        EXPECT_EQ(combo->view()->isVisible(), !row.offered.isEmpty());
        combo->hidePopup();
        QTest::keyClick(combo, Qt::Key_Escape);
    }

    setType(2, 1, CellType::ComboBox, QStringLiteral("\tCode\tName"));
    click(2, 1);
    auto *combo = qobject_cast<QComboBox *>(m_grid->activeEditor());
    ASSERT_NE(combo, nullptr);
    combo->hidePopup();
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(m_grid->cellText(2, 1), QStringLiteral("Code"));
    EXPECT_EQ(m_events, (QStringList{"changed 2,1", "combo 2,1=Code"}));
}

TEST_F(SpreadsheetEditing, CheckBoxTogglesOnClickAndSpaceOfTheCurrentCell)
{
    setType(5, 2, CellType::CheckBox);
    click(5, 2);
    EXPECT_EQ(m_grid->cellText(5, 2), QStringLiteral("1"));
    QTest::keyClick(m_grid->view(), Qt::Key_Space);
    EXPECT_EQ(m_grid->cellText(5, 2), QStringLiteral("0"));
    EXPECT_EQ(m_events, (QStringList{"changed 5,2", "changed 5,2"}));

    m_grid->setLock(true);
    click(5, 2);
    EXPECT_EQ(m_grid->cellText(5, 2), QStringLiteral("0"));

    setType(5, 3, CellType::CheckBox);
    m_refuseMoves = true;
    click(5, 3);
    EXPECT_EQ(m_grid->cellText(5, 3), QString());
    EXPECT_EQ(m_events.size(), 2);
}

} // namespace

#pragma once

#include "controls/spreadsheet.h"
#include "controlstestsupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QWidget>

#include <ostream>

struct Leave
{
    int col, row, newCol, newRow;
    bool operator==(const Leave &) const = default;
};

inline std::ostream &operator<<(std::ostream &out, const Leave &leave)
{
    return out << '(' << leave.col << ',' << leave.row << ")->(" << leave.newCol << ',' << leave.newRow
               << ')';
}

// A shown grid of 5 x 4 cells beside a line edit, recording the grid's notifications as the
// user works in it.
class SpreadsheetEditing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_window.resize(700, 300);
        m_grid = new controls::Spreadsheet(QStringLiteral("vsMap"), &m_window);
        m_grid->setGeometry(0, 0, 600, 250);
        m_grid->setMaxCols(5);
        m_grid->setMaxRows(4);
        m_other = new QLineEdit(&m_window);
        m_other->setGeometry(610, 0, 80, 24);
        QObject::connect(m_grid, &controls::Spreadsheet::changed, m_grid, [this](int col, int row) {
            m_events.append(QStringLiteral("changed %1,%2").arg(col).arg(row));
        });
        QObject::connect(m_grid, &controls::Spreadsheet::comboSelChange, m_grid, [this](int col, int row) {
            m_events.append(
                QStringLiteral("combo %1,%2=%3").arg(col).arg(row).arg(m_grid->cellText(col, row)));
        });
        QObject::connect(m_grid, &controls::Spreadsheet::leaveCell, m_grid,
                         [this](int col, int row, int newCol, int newRow, bool &cancel) {
                             m_leaves.append({col, row, newCol, newRow});
                             cancel = m_refuseMoves;
                         });
        m_window.show();
        m_window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    }

    void setType(int col, int row, controls::CellType type, const QString &items = {})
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

    // The widget the keyboard reaches: the focus widget of an open pop-up list (or the list),
    // else the focus widget.
    static QWidget *keyboardTarget()
    {
        if (QWidget *popup = QApplication::activePopupWidget())
            return popup->focusWidget() ? popup->focusWidget() : popup;
        return QApplication::focusWidget();
    }

    // Types the text where the keyboard is, one character at a time, as a user would.
    static void typeKeys(const QString &text)
    {
        for (const QChar character : text)
            typeText(keyboardTarget(), QString(character));
    }

    static void pressKey(Qt::Key key)
    {
        QTest::keyClick(keyboardTarget(), key);
        QCoreApplication::sendPostedEvents();
    }

    // Return ends the edit; the view commits it on its next round of posted events.
    static void pressReturn(QWidget *editor)
    {
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::sendPostedEvents();
    }

    QWidget m_window;
    controls::Spreadsheet *m_grid = nullptr;
    QLineEdit *m_other = nullptr;
    QStringList m_events;
    QList<Leave> m_leaves;
    bool m_refuseMoves = false;
};

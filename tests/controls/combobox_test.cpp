/*
 * Checks the selection rules of ComboBox and when it fires clicked, using a real window and
 * simulated keys. Each click records the list index at that moment, so the recorded list shows
 * both how often the signal came and that the index was already set by then. Setting the index or
 * the text in code fires it, as does a pick by key, while filling and clearing do not.
 */
#include "controls/combobox.h"
#include "controlstestsupport.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>
#include <QWidget>

using namespace controls;

namespace {

class ComboBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_box = new ComboBox(QStringLiteral("cboType"), &m_window);
        m_box->setGeometry(10, 10, 200, 24);
        QObject::connect(m_box, &ComboBox::clicked, m_box, [this] { m_clicks.append(m_box->listIndex()); });
        m_window.show();
    }

    void fill()
    {
        // The last two entries differ only in case, which lets the text test show that matching is
        // case-sensitive.
        for (const char *item : {"物料", "BOM", "bom"})
            m_box->addItem(QString::fromUtf8(item));
    }

    QWidget m_window;
    ComboBox *m_box = nullptr;
    QList<int> m_clicks;
};

TEST_F(ComboBoxTest, FillingSelectsNothingAndFiresNothing)
{
    fill();
    EXPECT_EQ(m_box->listCount(), 3);
    EXPECT_EQ(m_box->list(1), QStringLiteral("BOM"));
    EXPECT_EQ(m_box->listIndex(), -1);
    EXPECT_EQ(m_box->text(), QString());
    m_box->setListIndex(2);
    m_box->clear();
    EXPECT_EQ(m_box->listIndex(), -1);
    // The single click comes from setListIndex(2); clear() drops the selection without firing.
    EXPECT_EQ(m_clicks, QList<int>{2});
}

TEST_F(ComboBoxTest, EverySetListIndexFiresClickAlsoForTheSameIndex)
{
    fill();
    // The value -1 is valid and means no selection. It fires too, even when nothing was selected
    // before.
    for (int index : {0, 0, 2, -1, -1})
        m_box->setListIndex(index);
    EXPECT_EQ(m_clicks, (QList<int>{0, 0, 2, -1, -1}));
    EXPECT_EQ(m_box->text(), QString());
}

TEST_F(ComboBoxTest, OutOfRangeIndexesRaiseAndChangeNothing)
{
    fill();
    m_box->setListIndex(1);
    // Drops the click of the valid call above, so the list stays empty only if the refused ones
    // fire nothing.
    m_clicks.clear();
    EXPECT_CONTROL_ERROR(m_box->setListIndex(3), error::InvalidPropertyValue);
    EXPECT_CONTROL_ERROR(m_box->setListIndex(-2), error::InvalidPropertyValue);
    EXPECT_CONTROL_ERROR(m_box->list(3), error::InvalidPropertyArrayIndex);
    EXPECT_CONTROL_ERROR(m_box->list(-1), error::InvalidPropertyArrayIndex);
    EXPECT_EQ(m_box->listIndex(), 1);
    EXPECT_TRUE(m_clicks.isEmpty());
}

TEST_F(ComboBoxTest, SettingTheTextSelectsTheExactlyMatchingEntryOrNone)
{
    fill();
    struct TextCase
    {
        const char *text;
        int index;
    };
    for (const TextCase &row : {TextCase{"BOM", 1}, TextCase{"bom", 2}, TextCase{"物料", 0},
                                TextCase{"Bom", -1}, TextCase{"BOM ", -1}, TextCase{"", -1}}) {
        SCOPED_TRACE(row.text);
        // Starting from entry 0 makes a text without a match visible as a change to -1.
        m_box->setListIndex(0);
        m_clicks.clear();
        m_box->setText(QString::fromUtf8(row.text));
        EXPECT_EQ(m_box->listIndex(), row.index);
        // A text that matches no entry is not kept: after "Bom" the box reads empty.
        EXPECT_EQ(m_box->text(), row.index < 0 ? QString() : QString::fromUtf8(row.text));
        EXPECT_EQ(m_clicks, QList<int>{row.index});
    }
}

TEST_F(ComboBoxTest, UserPickFiresClick)
{
    fill();
    // With nothing selected, the first Down key goes to entry 0 and the second to entry 1, one
    // click for each.
    QTest::keyClick(m_box->editor(), Qt::Key_Down);
    QTest::keyClick(m_box->editor(), Qt::Key_Down);
    EXPECT_EQ(m_box->listIndex(), 1);
    EXPECT_EQ(m_clicks, (QList<int>{0, 1}));
}

TEST_F(ComboBoxTest, LockedBoxRefusesTheUserButNotCode)
{
    fill();
    m_box->setListIndex(0);
    m_box->setLocked(true);
    m_clicks.clear();
    QTest::keyClick(m_box->editor(), Qt::Key_Down);
    m_box->editor()->showPopup();
    // A locked box also keeps its list closed when the editor is told to open it, not just when a
    // key is pressed.
    EXPECT_FALSE(m_box->editor()->view()->isVisible());
    EXPECT_EQ(m_box->listIndex(), 0);
    EXPECT_TRUE(m_clicks.isEmpty());
    m_box->setListIndex(1);
    EXPECT_EQ(m_clicks, QList<int>{1});
    m_box->setLocked(false);
    QTest::keyClick(m_box->editor(), Qt::Key_Down);
    // The key works again after unlocking and moves on from entry 1, which code had set while the
    // box was locked.
    EXPECT_EQ(m_box->listIndex(), 2);
    m_box->editor()->showPopup();
    EXPECT_TRUE(m_box->editor()->view()->isVisible());
    m_box->editor()->hidePopup();
}

} // namespace

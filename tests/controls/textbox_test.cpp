/*
 * Tests a text box through its two ways in, setText() from code and keys sent to its editor
 * widget, in single-line and multi-line form. makeBox() puts a box in the shared window and counts
 * its changed signals in m_changes, which the tests compare with the resulting text. Lengths and
 * caret positions are expected in UTF-16 units of text(), where a line break of a multi-line box
 * is the two characters CR LF. The limit and the lock hold back typing but not setText().
 */
#include "controls/colorref.h"
#include "controls/textbox.h"
#include "controlstestsupport.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>

using namespace controls;

namespace {

class TextBoxTest : public ::testing::Test
{
protected:
    TextBox *makeBox(TextBox::Lines lines = TextBox::Lines::Single)
    {
        auto *box = new TextBox(QStringLiteral("txtName"), &m_window, lines);
        box->setGeometry(10, 10, 300, lines == TextBox::Lines::Multi ? 120 : 24);
        // With the box as context object the connection ends when the box is deleted, which the
        // table-driven tests do after each row.
        QObject::connect(box, &TextBox::changed, box, [this] { ++m_changes; });
        m_window.show();
        return box;
    }

    QWidget m_window;
    // Runs on across all boxes of a test unless the test sets it back to 0.
    int m_changes = 0;
};

// The count goes to 1 with "abc", stays there for the same text, reaches 3 because d and e are a
// change each, and 4 when the text is emptied.
TEST_F(TextBoxTest, ChangeFiresForCodeAndTypingButNotForTheSameText)
{
    TextBox *box = makeBox();
    box->setText(QStringLiteral("abc"));
    EXPECT_EQ(m_changes, 1);
    box->setText(QStringLiteral("abc"));
    EXPECT_EQ(m_changes, 1);
    QTest::keyClicks(box->editor(), QStringLiteral("de"));
    EXPECT_EQ(box->text(), QStringLiteral("abcde"));
    EXPECT_EQ(m_changes, 3);
    box->setText(QString());
    EXPECT_EQ(m_changes, 4);
}

// The handler calls setText() from within the changed signal. This ends by itself because writing
// the same text fires nothing. The apostrophe fires once when typed and once more when the handler
// takes it out, which makes the eighth change for seven keys.
TEST_F(TextBoxTest, HandlerMayWriteACorrectedTextBackWhileTheUserTypes)
{
    TextBox *box = makeBox();
    QObject::connect(box, &TextBox::changed, box,
                     [box] { box->setText(box->text().remove(QLatin1Char('\''))); });
    typeText(box->editor(), QStringLiteral("O'Brien"));
    EXPECT_EQ(box->text(), QStringLiteral("OBrien"));
    // Seven keys: six changes that keep their character, and the apostrophe's change.
    EXPECT_EQ(m_changes, 8);
}

struct LimitCase
{
    const char *name;
    TextBox::Lines lines;
    int maxLength;
    const char *initial;
    const char *typed;
    const char *expected;
};

TEST_F(TextBoxTest, TypingBeyondTheLimitIsRefused)
{
    // A limit of 0 means none. With limit 3, "方案" takes two units, "名" is the third and "称" is
    // refused. In the last row "ab" and a line break make 2 + 2 = 4 units, so c and d no longer
    // fit.
    const LimitCase cases[] = {
        {"singleStopsAtLimit", TextBox::Lines::Single, 5, "", "abcdefg", "abcde"},
        {"singleWithoutLimit", TextBox::Lines::Single, 0, "", "abcdefg", "abcdefg"},
        {"singleCountsCodeUnits", TextBox::Lines::Single, 3, "方案", "名称", "方案名"},
        {"codeMayExceedTheLimit", TextBox::Lines::Single, 3, "123456", "7", "123456"},
        {"multiStopsAtLimit", TextBox::Lines::Multi, 4, "", "abcdef", "abcd"},
        {"multiCountsLineBreaksAsTwo", TextBox::Lines::Multi, 4, "ab", "\ncd", "ab\r\n"},
    };
    for (const LimitCase &row : cases) {
        SCOPED_TRACE(row.name);
        TextBox *box = makeBox(row.lines);
        // Set before the text, so that the row starting with "123456" shows setText() going past a
        // limit of 3 uncut.
        box->setMaxLength(row.maxLength);
        box->setText(QString::fromUtf8(row.initial));
        typeText(box->editor(), QString::fromUtf8(row.typed));
        EXPECT_EQ(box->text(), QString::fromUtf8(row.expected));
        delete box;
    }
}

// The limit refuses growth, not every edit: Backspace goes from 6 to 5 although 5 is still above
// 3, and then the x is refused.
TEST_F(TextBoxTest, TextLongerThanTheLimitCanStillBeShortened)
{
    TextBox *box = makeBox();
    box->setMaxLength(3);
    box->setText(QStringLiteral("123456"));
    QTest::keyClick(box->editor(), Qt::Key_Backspace);
    EXPECT_EQ(box->text(), QStringLiteral("12345"));
    typeText(box->editor(), QStringLiteral("x"));
    EXPECT_EQ(box->text(), QStringLiteral("12345"));
}

struct CaretCase
{
    const char *name;
    TextBox::Lines lines;
    int set;
    // What selStart() gives back: the position brought into the range from 0 to the length of the
    // text, and moved on if it fell inside a line break.
    int expected;
    // The character typed at the caret afterwards, and the text it then gives.
    const char *typed;
    const char *textAfter;
};

// The caret counted as text() counts: "ab", a line break and "cd" are six units in a multi-line
// box, as "abcdef" is in a single-line one.
TEST_F(TextBoxTest, TheCaretIsPlacedAndReadInTheUnitsOfTheText)
{
    // In "ab\r\ncd" position 2 is before the break, 4 before the c, and 3 between CR and LF, where
    // no caret can stand, so it becomes 4. The typed character shows where the caret really is,
    // not just what selStart() reports.
    const CaretCase cases[] = {
        {"single inside", TextBox::Lines::Single, 1, 1, "x", "axbcdef"},
        {"single past the end", TextBox::Lines::Single, 40, 6, "x", "abcdefx"},
        {"single below zero", TextBox::Lines::Single, -3, 0, "x", "xabcdef"},
        {"multi after the line break", TextBox::Lines::Multi, 4, 4, "x", "ab\r\nxcd"},
        {"multi before the line break", TextBox::Lines::Multi, 2, 2, "x", "abx\r\ncd"},
        {"multi inside the line break goes after it", TextBox::Lines::Multi, 3, 4, "x", "ab\r\nxcd"},
        {"multi past the end", TextBox::Lines::Multi, 40, 6, "x", "ab\r\ncdx"},
    };
    for (const CaretCase &row : cases) {
        SCOPED_TRACE(row.name);
        TextBox *box = makeBox(row.lines);
        box->setText(row.lines == TextBox::Lines::Multi ? QStringLiteral("ab\r\ncd")
                                                        : QStringLiteral("abcdef"));
        box->setSelStart(row.set);
        EXPECT_EQ(box->selStart(), row.expected);
        typeText(box->editor(), QString::fromUtf8(row.typed));
        EXPECT_EQ(box->text(), QString::fromUtf8(row.textAfter));
        EXPECT_EQ(box->selStart(), row.expected + 1);
        delete box;
    }
}

TEST_F(TextBoxTest, NegativeLimitIsRefused)
{
    TextBox *box = makeBox();
    box->setMaxLength(8);
    // The refused call must leave the earlier limit in force.
    EXPECT_CONTROL_ERROR(box->setMaxLength(-1), error::InvalidPropertyValue);
    EXPECT_EQ(box->maxLength(), 8);
}

// Locked differs from disabled: the editor can still take the focus. The two changes are the two
// setText() calls, before and after locking, while the typed "zz" adds none.
TEST_F(TextBoxTest, LockedBoxKeepsItsFocusButRefusesTyping)
{
    for (TextBox::Lines lines : {TextBox::Lines::Single, TextBox::Lines::Multi}) {
        SCOPED_TRACE(lines == TextBox::Lines::Single ? "single" : "multi");
        m_changes = 0;
        TextBox *box = makeBox(lines);
        box->setText(QStringLiteral("C:/t.xls"));
        box->setLocked(true);
        EXPECT_TRUE(box->locked());
        typeText(box->editor(), QStringLiteral("zz"));
        EXPECT_EQ(box->text(), QStringLiteral("C:/t.xls"));
        EXPECT_NE(box->editor()->focusPolicy(), Qt::NoFocus);
        box->setText(QStringLiteral("D:/u.xls"));
        EXPECT_EQ(m_changes, 2);
        delete box;
    }
}

// CR, LF and CR LF each count as one break on the way in. The editor holds them as LF, and text()
// gives them as CR LF.
TEST_F(TextBoxTest, MultiLineBoxGivesLineBreaksAsCrLf)
{
    TextBox *box = makeBox(TextBox::Lines::Multi);
    EXPECT_TRUE(box->isMultiLine());
    box->setText(QStringLiteral("a\rb\nc\r\nd"));
    EXPECT_EQ(box->text(), QStringLiteral("a\r\nb\r\nc\r\nd"));
    EXPECT_EQ(static_cast<QPlainTextEdit *>(box->editor())->toPlainText(), QStringLiteral("a\nb\nc\nd"));
    m_changes = 0;
    // Differs from the text in the box only in how its breaks are written, so it is no change.
    box->setText(QStringLiteral("a\nb\nc\nd"));
    EXPECT_EQ(m_changes, 0);
}

TEST_F(TextBoxTest, BackColorPaintsTheEditingArea)
{
    TextBox *box = makeBox();
    EXPECT_EQ(box->backColor(), systemcolor::Window);
    // The low byte is red and the third byte blue: 0x00E1FFFF gives red FF, green FF and blue E1,
    // the QColor expected below.
    box->setBackColor(0x00E1FFFF);
    EXPECT_EQ(box->editor()->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xE1));
    box->setBackColor(0x00FFFFFF);
    EXPECT_EQ(box->backColor(), 0x00FFFFFFu);
    EXPECT_EQ(box->editor()->palette().color(QPalette::Base), QColor(Qt::white));
}

} // namespace

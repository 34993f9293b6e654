/*
 * Checks that the name and description boxes drop apostrophes as text goes in, whether typed or
 * pasted, and leave the caret right behind what was inserted. Real key events are sent to the
 * editor inside each box, because setting the text from code would not go through the same input
 * path.
 */
#include "editingfixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

namespace {

using PropertyFieldsTest = EditingTest;

struct ApostropheCase
{
    const char *name;
    bool description; // txtDesc, else txtName
    const char *initial;
    int caret;
    bool pasted; // through the clipboard, else typed key by key
    const char *input;
    const char *expected;
    // The caret before plus the characters that stay: "p'q'r" pasted at 2 leaves "pqr", so 2 + 3 =
    // 5. In the description a pasted line feed becomes CR LF and counts as two, so "a'\nb'" at 8
    // ends at 12.
    int caretAfter;
};

TEST_F(PropertyFieldsTest, ApostrophesTypedOrPastedGoAndTheCaretStaysWithTheText)
{
    const ApostropheCase cases[] = {
        {"typed at the end", false, "", 0, false, "O'Brien", "OBrien", 6},
        {"typed in the middle", false, "abcd", 2, false, "x'y", "abxycd", 4},
        {"only an apostrophe", false, "abcd", 1, false, "'", "abcd", 1},
        {"pasted in the middle", false, "abcd", 2, true, "p'q'r", "abpqrcd", 5},
        {"pasted at the start", false, "abcd", 0, true, "''x", "xabcd", 1},
        {"typed into the description", true, "第一行\r\n第二行", 5, false, "'n'", "第一行\r\nn第二行", 6},
        {"pasted into the description", true, "第一行\r\n第二行", 8, true, "a'\nb'", "第一行\r\n第二行a\r\nb",
         12},
    };
    runModal([&] {
        click("New");
        ASSERT_EQ(state(), QStringLiteral("ADD"));
        for (const ApostropheCase &c : cases) {
            SCOPED_TRACE(c.name);
            controls::TextBox *box = c.description ? window->txtDesc : window->txtName;
            box->setText(QString::fromUtf8(c.initial));
            // Setting the text comes first, since the caret position refers to the new text.
            box->setSelStart(c.caret);
            if (c.pasted) {
                QGuiApplication::clipboard()->setText(QString::fromUtf8(c.input));
                QTest::keySequence(box->editor(), QKeySequence::Paste);
            } else {
                QTest::keyClicks(box->editor(), QString::fromUtf8(c.input));
            }
            EXPECT_EQ(box->text(), QString::fromUtf8(c.expected));
            EXPECT_EQ(box->selStart(), c.caretAfter);
        }
    });
}

} // namespace

/*
 * Runs the Show method of the Platform.InputDialog object against the real prompt and checks both
 * what the prompt displays and what Show returns. Because Show blocks until the prompt closes, the
 * fixture schedules a callback beforehand that records the prompt's contents and then lets the
 * test type, press keys or click. The recorded state outlives the prompt, so most checks run after
 * Show has returned. The cases cover texts, cancelling, the default title and the length limit.
 */
#include "automation/conversions.h"
#include "automation/registry.h"
#include "modalwindow.h"
#include "suite/inputdialog.h"
#include "suite/inputprompt.h"
#include "suitetestsupport.h"
#include "testsupport.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace automation;
using suite::InputDialog;
using suite::InputPrompt;

namespace {

// What the prompt showed when it came up.
struct ShownPrompt
{
    // Stays false when no input prompt came up, which tells an unread record from a prompt with
    // empty texts.
    bool shown = false;
    QString title;
    QString prompt;
    bool promptWraps = false;
    QString label;
    QString text;
    QString selected;
    int maxLength = 0;
};

// The values are assigned by position, so their order has to match the fields of ShownPrompt.
ShownPrompt readPrompt(const InputPrompt &dialog)
{
    return {true,
            dialog.windowTitle(),
            dialog.promptLabel()->text(),
            dialog.promptLabel()->wordWrap(),
            dialog.fieldLabel()->text(),
            dialog.field()->text(),
            dialog.field()->selectedText(),
            dialog.field()->maxLength()};
}

// A key the target ignores is passed on to its parent widgets, which is how Return and Escape
// pressed in the line edit can reach the window around it.
void pressKey(QWidget *target, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
}

void clickButton(InputPrompt *dialog, QDialogButtonBox::StandardButton which)
{
    dialog->findChild<QDialogButtonBox *>()->button(which)->click();
}

class InputDialogTest : public ::testing::Test
{
protected:
    // Shows the prompt, reads it, lets `answer` work it (or leaves it to be closed) and returns
    // what Show answered.
    QString show(const Arguments &arguments, const std::function<void(InputPrompt *)> &answer = {})
    {
        // Clears the previous reading, since some tests call show() several times and a stale
        // record would hide a prompt that failed to appear.
        shown = {};
        whenModalShown([this, answer](QWidget *modal) {
            // Some other modal window is neither read nor answered: `shown.shown` stays false and
            // whenModalShown closes the window so that the call can return.
            auto *dialog = dynamic_cast<InputPrompt *>(modal);
            if (!dialog)
                return;
            // Read before answering, because the answer may change the text or close the prompt.
            shown = readPrompt(*dialog);
            if (answer)
                answer(dialog);
        });
        return CStr(input->call(QStringLiteral("Show"), arguments));
    }

    ObjectPtr input = CreateObject(QStringLiteral("Platform.InputDialog"));
    ShownPrompt shown;
    // Fixes the host language so that the localized title expected below doesn't depend on the
    // machine.
    ScopedHostLanguage language{QStringLiteral("chs")};
};

TEST_F(InputDialogTest, ShowsTheTextsAndTheDefaultSelectedAndEnterAnswersIt)
{
    const QString answer =
        show({QStringLiteral("另存方案"), QStringLiteral("方案名称："),
              QStringLiteral("请输入新方案的名称。名称不能与已有方案相同，且不能超过 20 个字。"),
              QStringLiteral("物料导入 副本"), 20},
             [](InputPrompt *dialog) { pressKey(dialog->field(), Qt::Key_Return); });
    ASSERT_TRUE(shown.shown);
    EXPECT_EQ(shown.title, QStringLiteral("另存方案"));
    EXPECT_EQ(shown.prompt,
              QStringLiteral("请输入新方案的名称。名称不能与已有方案相同，且不能超过 20 个字。"));
    EXPECT_TRUE(shown.promptWraps);
    EXPECT_EQ(shown.label, QStringLiteral("方案名称："));
    EXPECT_EQ(shown.text, QStringLiteral("物料导入 副本"));
    EXPECT_EQ(shown.selected, QStringLiteral("物料导入 副本"));
    EXPECT_EQ(shown.maxLength, 20);
    EXPECT_EQ(answer, QStringLiteral("物料导入 副本"));
}

TEST_F(InputDialogTest, OkAnswersTheEnteredText)
{
    // Four arguments are enough here; the maximum length may be left out.
    const QString answer = show({QStringLiteral("新建方案"), QStringLiteral("名称"), QString(), QString()},
                                [](InputPrompt *dialog) {
                                    dialog->field()->setText(QStringLiteral("工艺导入"));
                                    clickButton(dialog, QDialogButtonBox::Ok);
                                });
    EXPECT_EQ(answer, QStringLiteral("工艺导入"));
}

TEST_F(InputDialogTest, CancelAndEscapeAnswerNothing)
{
    const std::function<void(InputPrompt *)> cancels[] = {
        [](InputPrompt *dialog) { clickButton(dialog, QDialogButtonBox::Cancel); },
        [](InputPrompt *dialog) { pressKey(dialog->field(), Qt::Key_Escape); },
    };
    for (const auto &cancel : cancels) {
        const QString answer = show(
            {QStringLiteral("新建方案"), QStringLiteral("名称"), QString(), QStringLiteral("默认")}, cancel);
        ASSERT_TRUE(shown.shown);
        EXPECT_EQ(answer, QString());
    }
}

TEST_F(InputDialogTest, AnEmptyTitleIsTheLocalizedMessageTitle)
{
    // No answer is given, so whenModalShown closes the prompt after reading it.
    show({QString(), QStringLiteral("名称"), QString()});
    EXPECT_EQ(shown.title, QStringLiteral("Tessaly提示"));
}

// `maxLength` is what the caller passes and `fieldLimit` is what the line edit must end up with;
// the two differ for zero, negative and oversized values.
struct LimitCase
{
    const char *name;
    QString defaultText;
    qint32 maxLength;
    int fieldLimit;
    QString answer;
};

TEST_F(InputDialogTest, LimitsTheTextToTheMaximumLengthInUtf16Units)
{
    // This character lies outside the basic plane and takes two UTF-16 units, so two of them have
    // length 4. With a limit of 3 the second would be cut in half, so the whole pair must go and
    // one clef remains; "a" plus a clef is 3 units, and a limit of 2 leaves "a".
    const QString clef = QStringLiteral("\U0001D11E");
    const QList<LimitCase> cases = {
        {"cut", QStringLiteral("abcdef"), 3, 3, QStringLiteral("abc")},
        {"fits", QStringLiteral("方案"), 2, 2, QStringLiteral("方案")},
        {"zero is the bound", QStringLiteral("abcdef"), 0, InputDialog::lengthBound,
         QStringLiteral("abcdef")},
        {"negative is the bound", QStringLiteral("abc"), -1, InputDialog::lengthBound, QStringLiteral("abc")},
        {"capped at the bound", QStringLiteral("abc"), 100000, InputDialog::lengthBound,
         QStringLiteral("abc")},
        {"pairs count twice", clef + clef, 4, 4, clef + clef},
        {"no half pair", clef + clef, 3, 3, clef},
        {"no half pair after text", QStringLiteral("a") + clef, 2, 2, QStringLiteral("a")},
    };
    for (const LimitCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString answer =
            show({QStringLiteral("标题"), QStringLiteral("名称"), QString(), c.defaultText, c.maxLength},
                 [](InputPrompt *dialog) { clickButton(dialog, QDialogButtonBox::Ok); });
        // The field's limit stays as requested even where dropping a half pair makes the text
        // shorter: limit 3, text of 2 units.
        EXPECT_EQ(shown.maxLength, c.fieldLimit);
        EXPECT_EQ(answer, c.answer);
    }
}

TEST_F(InputDialogTest, TypingStopsAtTheMaximumLength)
{
    const QString answer =
        show({QStringLiteral("标题"), QStringLiteral("名称"), QString(), QStringLiteral("ab"), 4},
             [](InputPrompt *dialog) {
                 // The default text comes up selected, and inserting would replace it. Moving to
                 // the end without marking drops the selection, so "ab" plus "cdef" is cut at 4
                 // units to "abcd".
                 dialog->field()->end(false);
                 dialog->field()->insert(QStringLiteral("cdef"));
                 clickButton(dialog, QDialogButtonBox::Ok);
             });
    EXPECT_EQ(answer, QStringLiteral("abcd"));
}

} // namespace

/*
 * Drives the ShowHELP method of the W2CHMResTool.ClsCHMHelp object and examines the help window it
 * opens. The fixture writes numbered HTML topics into a temporary resource root, and the tests
 * then reach the window through HelpWindow::current(), which is shared by the whole process and
 * therefore has to be closed between tests. A second fixture opens help from inside a running
 * modal dialog to check activation, scrolling, closing and lifetime. The last test reads a topic
 * that ships with the build instead of a temporary one.
 */
#include "suite/helpwindow.h"
#include "suitetestsupport.h"
#include "testsupport.h"

#include "automation/registry.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <functional>

using namespace automation;
using suite::HelpWindow;

namespace {

// Closing leaves the deletion of the window pending until control returns to an event loop.
// Sending the DeferredDelete events here carries it out at once, so no old window reaches the next
// test.
void closeHelp()
{
    if (HelpWindow *window = HelpWindow::current())
        window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Builds the six arguments ShowHELP requires. Tests vary the id, while the other five are fillers
// of the types a caller passes.
Arguments helpArguments(const Variant &id)
{
    return {id, qint16(0), QString(), 0, QString(), 0};
}

// A resource root of its own per test, holding two help topics.
class HelpToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(directory.isValid());
        ASSERT_TRUE(QDir(directory.path()).mkdir(QStringLiteral("help")));
        // Topic 100 is UTF-8 with a declared charset and links to 101, which the link test relies
        // on. Topic 102 repeats a paragraph 200 times so that it is taller than the window and can
        // scroll.
        writeTopic(100, "<html><head><meta charset=\"utf-8\"><title>齿轮</title></head>"
                        "<body><p>齿轮啮合。</p><a href=\"101.html\">下一页</a></body></html>");
        writeTopic(101, "<html><head><title>Shafts</title></head><body><p>Shafts turn.</p></body></html>");
        writeTopic(102, ("<html><head><title>Long</title></head><body>" +
                         QByteArray("<p>A paragraph of the long topic.</p>").repeated(200) + "</body></html>")
                            .constData());
        // A window left open by an earlier test would otherwise be reused and make current()
        // non-null from the start.
        closeHelp();
    }
    void TearDown() override { closeHelp(); }

    void writeTopic(qint32 id, const char *html) const
    {
        // The file is named after the decimal id, so id 100 becomes help/100.html under the root.
        QFile file(QDir(directory.filePath(QStringLiteral("help"))).filePath(QString::number(id) + ".html"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(html);
    }

    void showHelp(const Variant &id)
    {
        Arguments args = helpArguments(id);
        help->invoke(QStringLiteral("ShowHELP"), CallKind::Method, args);
    }

    // Needs an open help window, since current() is null without one; tests that can't be sure
    // assert that first.
    static QString shownText() { return HelpWindow::current()->browser()->toPlainText(); }

    // The order of these members matters: they are initialized as declared, and `root` takes its
    // path from `directory`, so `directory` has to come first.
    QTemporaryDir directory;
    ScopedResourceRoot root{directory.path()};
    ObjectPtr help = CreateObject(QStringLiteral("W2CHMResTool.ClsCHMHelp"));
};

TEST_F(HelpToolTest, ShowsTheTopicOfTheId)
{
    showHelp(100);
    HelpWindow *window = HelpWindow::current();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isWindow());
    EXPECT_TRUE(window->topic().found);
    EXPECT_EQ(window->topic().id, 100);
    EXPECT_TRUE(shownText().contains(QStringLiteral("齿轮啮合。")));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("齿轮"));
}

TEST_F(HelpToolTest, ShowsAPageSayingSoForAMissingTopic)
{
    // An unknown id is no error to the caller: the window still opens, with `found` false and a
    // page that names the id in both English and Chinese text.
    showHelp(424242);
    HelpWindow *window = HelpWindow::current();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->topic().found);
    EXPECT_TRUE(shownText().contains(QStringLiteral("No help for this topic")));
    EXPECT_TRUE(shownText().contains(QStringLiteral("424242")));
    EXPECT_TRUE(shownText().contains(QStringLiteral("没有此主题的帮助")));
}

TEST_F(HelpToolTest, ReusesTheOpenWindowAndBringsItToTheFront)
{
    showHelp(100);
    const QPointer<HelpWindow> first = HelpWindow::current();
    QWidget other;
    other.show();
    other.activateWindow();
    QCoreApplication::processEvents();
    // The other window must really be in front first, or finding the help window active later
    // would prove nothing.
    ASSERT_EQ(QApplication::activeWindow(), &other);

    showHelp(101);
    QCoreApplication::processEvents();
    EXPECT_EQ(HelpWindow::current(), first.data());
    EXPECT_EQ(QApplication::activeWindow(), first.data());
    EXPECT_TRUE(shownText().contains(QStringLiteral("Shafts turn.")));
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Shafts"));
}

TEST_F(HelpToolTest, OpensANewWindowOnceTheOldOneIsClosed)
{
    showHelp(100);
    const QPointer<HelpWindow> first = HelpWindow::current();
    first->close();
    // current() has to turn null on close, before the old window is deleted; otherwise the next
    // request would reuse a window that is about to vanish.
    EXPECT_EQ(HelpWindow::current(), nullptr);
    showHelp(101);
    // Carries out the old window's pending deletion after the new one has opened, which shows that
    // the deletion takes the old window and leaves the new one standing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(HelpWindow::current(), nullptr);
    EXPECT_TRUE(HelpWindow::current()->isVisible());
    EXPECT_TRUE(shownText().contains(QStringLiteral("Shafts turn.")));
}

TEST_F(HelpToolTest, FollowsLinksBetweenTopics)
{
    showHelp(100);
    QTextBrowser *browser = HelpWindow::current()->browser();
    // The relative address has to resolve beside the topic being shown, as it does when a reader
    // clicks the link in topic 100.
    browser->setSource(QUrl(QStringLiteral("101.html")));
    EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("Shafts turn.")));
}

TEST_F(HelpToolTest, TakesSixArgumentsAndLeavesThemUnchanged)
{
    Arguments args{100, qint16(0), QStringLiteral("text 1"), 7, QStringLiteral("text 2"), 8};
    // invoke receives a modifiable list, so a copy is kept to show that the call wrote nothing
    // back into it.
    const Arguments passed = args;
    help->invoke(QStringLiteral("ShowHELP"), CallKind::Method, args);
    EXPECT_EQ(args, passed);
    ASSERT_NE(HelpWindow::current(), nullptr);
    EXPECT_EQ(HelpWindow::current()->topic().id, 100);
}

TEST_F(HelpToolTest, RefusesOtherArgumentCounts)
{
    for (const qsizetype count : {0, 1, 5, 7}) {
        Arguments args = helpArguments(100);
        // Shrinking drops arguments from the end and growing to 7 appends a default value, so the
        // id itself stays good wherever it is present and the count is what gets refused.
        args.resize(count);
        EXPECT_AUTOMATION_ERROR(help->invoke(QStringLiteral("ShowHELP"), CallKind::Method, args),
                                error::WrongArgumentCount);
    }
    EXPECT_EQ(HelpWindow::current(), nullptr);
}

TEST_F(HelpToolTest, RefusesAnIdThatIsNoNumber)
{
    EXPECT_AUTOMATION_ERROR(showHelp("Gear"), error::TypeMismatch);
    EXPECT_EQ(HelpWindow::current(), nullptr);
}

// A modal window, as the maintenance window is, whose line edit has the keyboard: `whileUp` runs
// once it is up, and the window ends after it.
class HelpBesideModalTest : public HelpToolTest
{
protected:
    // The timer can fire once exec() runs its event loop, so the callback works inside the modal
    // state. An ASSERT failing in `whileUp` returns from that callback alone; done() still
    // follows, so the dialog ends and the test can't hang. Capturing by reference is fine because
    // exec() returns only after the dialog is finished.
    static void whileModal(const std::function<void(QDialog &, QLineEdit &)> &whileUp)
    {
        QDialog owner;
        auto *field = new QLineEdit(&owner);
        (new QVBoxLayout(&owner))->addWidget(field);
        field->setFocus();
        QTimer::singleShot(0, &owner, [&] {
            whileUp(owner, *field);
            owner.done(QDialog::Accepted);
        });
        owner.exec();
    }

    HelpWindow *openHelp(qint32 id)
    {
        // Activation is reported through events, so they are processed before the caller looks at
        // the active window.
        showHelp(id);
        QCoreApplication::processEvents();
        return HelpWindow::current();
    }
};

TEST_F(HelpBesideModalTest, OpensInFrontScrollsAndLeavesTheModalWindowUsable)
{
    QPointer<HelpWindow> opened;
    whileModal([&](QDialog &owner, QLineEdit &field) {
        HelpWindow *window = openHelp(102);
        ASSERT_NE(window, nullptr);
        opened = window;
        EXPECT_TRUE(window->isVisible());
        // The help window isn't modal itself, yet it has to work while `owner` is. Qt lets a modal
        // dialog's own child windows through its blocking, and the check after the dialog ends
        // shows that the help window is deleted along with it.
        EXPECT_FALSE(window->isModal());
        EXPECT_EQ(QApplication::activeWindow(), window);
        EXPECT_EQ(QApplication::activeModalWidget(), &owner);

        QScrollBar *bar = window->browser()->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0);
        // The key goes to the window handle instead of a widget, so it passes through Qt's modal
        // blocking and focus handling. A blocked window, or a browser without focus, would fail to
        // scroll.
        QTest::keyClick(window->windowHandle(), Qt::Key_PageDown);
        const int afterKey = bar->value();
        EXPECT_GT(afterKey, 0);
        QWidget *page = window->browser()->viewport();
        const QPointF inside = QRectF(page->rect()).center();
        // An angle delta of -120 is one wheel notch towards the reader, which scrolls down and so
        // raises the bar's value.
        QWheelEvent wheel(inside, page->mapToGlobal(inside), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(page, &wheel);
        EXPECT_GT(bar->value(), afterKey);

        // The dialog must go on taking keyboard input with help open, and its line edit must still
        // hold the focus within it.
        QTest::keyClick(owner.windowHandle(), Qt::Key_A);
        EXPECT_EQ(field.text(), QStringLiteral("a"));
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(owner.isVisible());
    });
    // It went with the window it belonged to.
    EXPECT_TRUE(opened.isNull());
    EXPECT_EQ(HelpWindow::current(), nullptr);
}

// One way to close the help window, with the name that SCOPED_TRACE puts into failure messages.
struct HelpCloser
{
    const char *name;
    std::function<void(HelpWindow &)> close;
};

TEST_F(HelpBesideModalTest, EscapeTheCloseButtonAndTheWindowManagerCloseItButNotTheModalWindow)
{
    const QList<HelpCloser> closers = {
        {"Escape", [](HelpWindow &window) { QTest::keyClick(window.windowHandle(), Qt::Key_Escape); }},
        {"close button",
         [](HelpWindow &window) {
             const QPushButton *button = window.buttons()->button(QDialogButtonBox::Close);
             ASSERT_NE(button, nullptr);
             // The click is sent to the window, so the button's centre is mapped into window
             // coordinates first.
             QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                               button->mapTo(&window, button->rect().center()));
         }},
        {"window manager", [](HelpWindow &window) { window.windowHandle()->close(); }},
    };
    whileModal([&](QDialog &owner, QLineEdit &) {
        for (const HelpCloser &closer : closers) {
            SCOPED_TRACE(closer.name);
            // The previous round closed and deleted its window, so openHelp creates a new one for
            // each closer.
            const QPointer<HelpWindow> window = openHelp(100);
            ASSERT_NE(window, nullptr);
            closer.close(*window);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(HelpWindow::current(), nullptr);
            EXPECT_TRUE(window.isNull());
            // Escape in particular could also reach the dialog and end it; the dialog has to stay
            // up and remain the active modal window.
            EXPECT_TRUE(owner.isVisible());
            EXPECT_EQ(QApplication::activeModalWidget(), &owner);
        }
    });
}

TEST_F(HelpBesideModalTest, ComesToTheFrontAgainWhenAskedWhileOpenBehind)
{
    whileModal([&](QDialog &owner, QLineEdit &) {
        const QPointer<HelpWindow> first = openHelp(100);
        ASSERT_NE(first, nullptr);
        // Puts the dialog in front while help stays open, the state from which the second request
        // has to raise the same window.
        owner.activateWindow();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::activeWindow(), &owner);

        EXPECT_EQ(openHelp(101), first.data());
        EXPECT_EQ(QApplication::activeWindow(), first.data());
        EXPECT_TRUE(shownText().contains(QStringLiteral("Shafts turn.")));
        // With the focus in the browser, the page keys scroll the topic without a click first.
        EXPECT_EQ(HelpWindow::current()->focusWidget(), first->browser());
    });
}

// The window's topic as the build copies it, found next to the test program.
TEST(BuiltHelpTest, HasTheMaintenanceWindowTopic)
{
    const ScopedResourceRoot root{QString()};
    Arguments args = helpArguments(300259);
    CreateObject(QStringLiteral("W2CHMResTool.ClsCHMHelp"))
        ->invoke(QStringLiteral("ShowHELP"), CallKind::Method, args);
    HelpWindow *window = HelpWindow::current();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->topic().found);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("PDM导入方案维护"));
    const QString text = window->browser()->toPlainText();
    // The terms are compared with the rendered plain text, so markup within the page doesn't
    // matter. They are UTF-8 literals and need fromUtf8.
    for (const char *term :
         {"W2数据列", "PDM数据列", "默认值说明", "参与更新", "[*]", "工艺路线", "PDM import projects"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(term))) << term;
    // This test has no fixture to clean up after it, so it closes the window itself.
    closeHelp();
}

} // namespace

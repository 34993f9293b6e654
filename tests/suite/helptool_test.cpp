#include "suite/helpwindow.h"
#include "suitetestsupport.h"
#include "testsupport.h"

#include "automation/registry.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTextBrowser>

using namespace automation;
using suite::HelpWindow;

namespace {

void closeHelp()
{
    if (HelpWindow *window = HelpWindow::current())
        window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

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
        writeTopic(100, "<html><head><meta charset=\"utf-8\"><title>齿轮</title></head>"
                        "<body><p>齿轮啮合。</p><a href=\"101.html\">下一页</a></body></html>");
        writeTopic(101, "<html><head><title>Shafts</title></head><body><p>Shafts turn.</p></body></html>");
        closeHelp();
    }
    void TearDown() override { closeHelp(); }

    void writeTopic(qint32 id, const char *html) const
    {
        QFile file(QDir(directory.filePath(QStringLiteral("help"))).filePath(QString::number(id) + ".html"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(html);
    }

    void showHelp(const Variant &id)
    {
        Arguments args = helpArguments(id);
        help->invoke(QStringLiteral("ShowHELP"), CallKind::Method, args);
    }

    static QString shownText() { return HelpWindow::current()->browser()->toPlainText(); }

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
    EXPECT_EQ(HelpWindow::current(), nullptr);
    showHelp(101);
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
    browser->setSource(QUrl(QStringLiteral("101.html")));
    EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("Shafts turn.")));
}

TEST_F(HelpToolTest, TakesSixArgumentsAndLeavesThemUnchanged)
{
    Arguments args{100, qint16(0), QStringLiteral("text 1"), 7, QStringLiteral("text 2"), 8};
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
    for (const char *term :
         {"W2数据列", "PDM数据列", "默认值说明", "参与更新", "[*]", "工艺路线", "PDM import projects"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(term))) << term;
    closeHelp();
}

} // namespace

/*
 * Tests the file dialog without showing a window, by giving it a chooser that plays back prepared
 * answers. Settings go into the dialog, showOpen or showSave turns them into a request, and the
 * chooser stores that request and returns a path or nothing. The tests then compare the stored
 * requests and the file name the dialog keeps. A script has to be set before the dialog is shown
 * and must hold one answer for each showing.
 */
#include "controls/filedialog.h"
#include "controlstestsupport.h"

#include <QWidget>

#include <deque>

using namespace controls;

namespace {

// Answers from a queue and records what it was asked.
class ScriptedChooser : public FileChooser
{
public:
    // The list is borrowed, not owned, because the test reads the requests after handing the
    // chooser itself over to the dialog.
    ScriptedChooser(std::deque<std::optional<QString>> answers, QList<FileDialogRequest> *requests)
        : m_answers(std::move(answers)), m_requests(requests)
    {}

    // An answer without a value stands for a cancelled dialog. The queue must not be empty here,
    // as front() on an empty deque is undefined.
    std::optional<QString> chooseFile(const FileDialogRequest &request, QWidget *) override
    {
        m_requests->append(request);
        std::optional<QString> answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }

private:
    std::deque<std::optional<QString>> m_answers;
    QList<FileDialogRequest> *m_requests;
};

class FileDialogTest : public ::testing::Test
{
protected:
    void script(std::deque<std::optional<QString>> answers)
    {
        m_dialog.setChooser(std::make_unique<ScriptedChooser>(std::move(answers), &m_requests));
    }

    QWidget m_window;
    FileDialog m_dialog{QStringLiteral("dlgSelFile"), &m_window};
    QList<FileDialogRequest> m_requests;
};

TEST_F(FileDialogTest, AsksWithTheDialogsSettingsAndTakesTheAnswer)
{
    script({QStringLiteral("/data/模板.xls")});
    m_dialog.setFilter(QStringLiteral("Excel Files (*.xls)|*.xls"));
    // This one value makes the request demand both an existing file and an existing path.
    m_dialog.setFlags(4096);
    m_dialog.setCancelError(true);
    m_dialog.setDialogTitle(QStringLiteral("模板文件"));
    m_dialog.showOpen();

    ASSERT_EQ(m_requests.size(), 1);
    const FileDialogRequest &asked = m_requests.first();
    EXPECT_EQ(asked.filters, (QList<FileFilter>{{"Excel Files (*.xls)", {"*.xls"}}}));
    EXPECT_TRUE(asked.fileMustExist);
    EXPECT_TRUE(asked.pathMustExist);
    EXPECT_EQ(asked.title, QStringLiteral("模板文件"));
    // The index counts from 1, so this is the first filter, chosen without being set.
    EXPECT_EQ(asked.filterIndex, 1);
    EXPECT_EQ(m_dialog.fileName(), QStringLiteral("/data/模板.xls"));
    EXPECT_EQ(m_dialog.fileTitle(), QStringLiteral("模板.xls"));
}

// The name taken from one showing becomes the proposal of the next; the very first request has
// none.
TEST_F(FileDialogTest, StartsFromTheLastFileName)
{
    script({QStringLiteral("/a/first.xls"), QStringLiteral("/b/second.xls")});
    m_dialog.showOpen();
    m_dialog.showOpen();
    EXPECT_EQ(m_requests.at(0).fileName, QString());
    EXPECT_EQ(m_requests.at(1).fileName, QStringLiteral("/a/first.xls"));
    EXPECT_FALSE(m_requests.at(1).fileMustExist);
}

TEST_F(FileDialogTest, CancelRaisesOnlyWhenAskedTo)
{
    m_dialog.setFileName(QStringLiteral("/kept.xls"));
    // Two cancelled answers, one for the silent showing and one for the showing that raises.
    script({std::nullopt, std::nullopt});
    m_dialog.showOpen();
    EXPECT_EQ(m_dialog.fileName(), QStringLiteral("/kept.xls"));
    m_dialog.setCancelError(true);
    // Written out because the description is checked too, which EXPECT_CONTROL_ERROR does not
    // compare.
    try {
        m_dialog.showOpen();
        ADD_FAILURE() << "cancel raised nothing";
    } catch (const ControlError &raised) {
        EXPECT_EQ(raised.number(), 32755);
        EXPECT_EQ(raised.description(), QStringLiteral("Cancel was selected."));
    }
    // The earlier name survives a cancel whether or not it raises.
    EXPECT_EQ(m_dialog.fileName(), QStringLiteral("/kept.xls"));
}

TEST_F(FileDialogTest, FilterTextBecomesEntries)
{
    struct FilterCase
    {
        const char *filter;
        QList<FileFilter> entries;
    };
    // Text and patterns alternate between the bars. Semicolons split the patterns and blanks
    // around them are dropped, so "*.xls; *.xlt" gives two. A text without a pattern gets "*", and
    // an empty filter gives no entries.
    const FilterCase cases[] = {
        {"Excel Files (*.xls)|*.xls", {{"Excel Files (*.xls)", {"*.xls"}}}},
        {"Sheets|*.xls; *.xlt|All Files|*.*", {{"Sheets", {"*.xls", "*.xlt"}}, {"All Files", {"*.*"}}}},
        {"Everything", {{"Everything", {"*"}}}},
        {"", {}},
    };
    for (const FilterCase &row : cases) {
        SCOPED_TRACE(row.filter);
        m_dialog.setFilter(QString::fromLatin1(row.filter));
        EXPECT_EQ(m_dialog.filters(), row.entries);
        // The filter reads back exactly as it was set, blanks included, although the entries are
        // split and trimmed.
        EXPECT_EQ(m_dialog.filter(), QString::fromLatin1(row.filter));
    }
}

TEST_F(FileDialogTest, SaveAsksForAFileToWriteWithTheDefaultExtension)
{
    script({QStringLiteral("/out/方案.json"), QStringLiteral("/in/方案.json")});
    m_dialog.setFlags(FileDialog::FileMustExist);
    m_dialog.setDefaultExt(QStringLiteral("json"));
    m_dialog.showSave();
    m_dialog.showOpen();
    ASSERT_EQ(m_requests.size(), 2);
    EXPECT_EQ(m_requests.at(0).purpose, FileDialogRequest::Purpose::Save);
    EXPECT_EQ(m_requests.at(0).defaultSuffix, QStringLiteral("json"));
    // The flag is set, but a file to be saved need not exist yet; only the demand for an existing
    // path remains. The open request that follows shows that the flag itself was kept.
    EXPECT_FALSE(m_requests.at(0).fileMustExist);
    EXPECT_TRUE(m_requests.at(0).pathMustExist);
    EXPECT_EQ(m_requests.at(1).purpose, FileDialogRequest::Purpose::Open);
    EXPECT_TRUE(m_requests.at(1).fileMustExist);
    EXPECT_EQ(m_dialog.fileName(), QStringLiteral("/in/方案.json"));
}

TEST_F(FileDialogTest, PathMustExistAloneDoesNotAskForAnExistingFile)
{
    script({QStringLiteral("/new.xls")});
    m_dialog.setFlags(FileDialog::PathMustExist | 4);
    m_dialog.showOpen();
    EXPECT_FALSE(m_requests.first().fileMustExist);
    EXPECT_TRUE(m_requests.first().pathMustExist);
    // 2048 for the path flag plus 4: a bit the request does not show is still kept in the flags.
    EXPECT_EQ(m_dialog.flags(), 2052);
}

} // namespace

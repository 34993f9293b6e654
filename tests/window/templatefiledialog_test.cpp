/*
 * Checks the file dialog behind the open button: the kinds of file it offers, the folder it starts
 * in and what happens to the chosen file. A ScriptedChooser stands in for the dialog, taking its
 * answers from chosen and noting each request in asked. A test queues the answer, emits the
 * button's click and then examines the request or the window. The folder of the last choice is
 * remembered beyond a single window, so it is cleared around each test.
 */
#include "component.h"
#include "editing/templatefolder.h"
#include "gridfixture.h"
#include "scriptedchooser.h"
#include "suite/resourcefolders.h"
#include "suite/sharedproperties.h"

#include <QDir>
#include <QFile>

namespace {

class TemplateFileDialogTest : public GridTest
{
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        // The window has to exist first, hence after the base SetUp. The chooser keeps plain
        // pointers to the two members, so they must live as long as it can be asked.
        window->dlgSelFile->setChooser(std::make_unique<ScriptedChooser>(&chosen, &asked));
        R2OZAVurevuv::forgetTemplateFolder();
    }

    void TearDown() override
    {
        // Keeps a folder chosen here from becoming the start folder in a later test of the same
        // process.
        R2OZAVurevuv::forgetTemplateFolder();
        GridTest::TearDown();
    }

    // A folder of the test's own holding one template.
    QString folderWithTemplate(const QString &name)
    {
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(QDir(dir.path()).mkpath(name));
        const QString path = dir.filePath(name + QStringLiteral("/t.csv"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Code,Name\n");
        return path;
    }

    QStringList sheetsListed() const
    {
        QStringList sheets;
        for (int i = 0; i < window->cboSource->listCount(); ++i)
            sheets.append(window->cboSource->list(i));
        return sheets;
    }

    std::deque<std::optional<QString>> chosen;
    QList<controls::FileDialogRequest> asked;
};

TEST_F(TemplateFileDialogTest, OffersEveryKindOfTemplateTogetherAndEachAlone)
{
    runModal([&] {
        showRows({field(QStringLiteral("FName"), QStringLiteral("名称"))}, {}, {}, QStringLiteral("ADD"));
        // Queued before the click, since the chooser is asked while the click is handled; an empty
        // queue would count as a cancelled dialog.
        chosen = {workbook("matching.xls")};
        Q_EMIT window->cmdOpen->clicked();
        ASSERT_EQ(asked.size(), 1);
        using controls::FileFilter;
        // The lists are compared in order, so the combined filter has to stay first and the one
        // for all files last.
        EXPECT_EQ(
            asked.first().filters,
            (QList<FileFilter>{{QStringLiteral("模板文件 (*.xls;*.xlsx;*.csv)"),
                                {QStringLiteral("*.xls"), QStringLiteral("*.xlsx"), QStringLiteral("*.csv")}},
                               {QStringLiteral("Excel 97-2003 工作簿 (*.xls)"), {QStringLiteral("*.xls")}},
                               {QStringLiteral("Excel 工作簿 (*.xlsx)"), {QStringLiteral("*.xlsx")}},
                               {QStringLiteral("CSV 文本 (*.csv)"), {QStringLiteral("*.csv")}},
                               {QStringLiteral("所有文件 (*.*)"), {QStringLiteral("*.*")}}}));
        EXPECT_TRUE(asked.first().fileMustExist);
        EXPECT_EQ(window->txtTemplate->text(), workbook("matching.xls"));
        EXPECT_EQ(sheetsListed(), QStringList{QStringLiteral("Export")});
    });
}

TEST_F(TemplateFileDialogTest, TheFileIsReadByItsContentWhateverItsName)
{
    const QString csv = dir.filePath(QStringLiteral("export.dat"));
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Code,Name\n1.01,Bolt\n");
    // Closed before the window reads it, so that the buffered text has reached the disk.
    file.close();
    runModal([&] {
        showRows({field(QStringLiteral("FName"), QStringLiteral("Name"))}, {}, {}, QStringLiteral("ADD"));
        chosen = {csv};
        Q_EMIT window->cmdOpen->clicked();
        // The ending .dat is in none of the named filters, yet the text is read as CSV. Its single
        // sheet takes the file's name without the ending.
        EXPECT_EQ(sheetsListed(), QStringList{QStringLiteral("export")});
        EXPECT_TRUE(messages.isEmpty());
    });
}

struct StartFolderCase
{
    const char *name;
    const char *currentTemplate; // under the test's folder; "" for none
    const char *chosenBefore;    // a template chosen earlier in the process; "" for none
    const char *published;       // the demo folder the host published; "" for none
    const char *expected;        // under the test's folder; "" for the suite's templates folder
};

TEST_F(TemplateFileDialogTest, StartsInTheTemplatesFolderElseTheLastOneElseTheDemoFolder)
{
    // Each case removes or spoils the sources ahead of the one it expects. In the third, for
    // example, the folder gone is never created, so the current template is passed over and last,
    // chosen earlier, is used.
    const StartFolderCase cases[] = {
        {"the current template's folder", "current/t.csv", "last/t.csv", "PDM导出", "current"},
        {"the last folder when there is no template", "", "last/t.csv", "PDM导出", "last"},
        {"the last folder when the template's folder is gone", "gone/t.xls", "last/t.csv", "PDM导出", "last"},
        {"the demo folder beside the database", "", "", "PDM导出", "PDM导出"},
        {"the suite's folder without a published one", "", "", "", ""},
        {"the suite's folder when the published one is gone", "", "", "gone", ""},
    };
    folderWithTemplate(QStringLiteral("current"));
    folderWithTemplate(QStringLiteral("last"));
    // An empty name has to stay an empty string, meaning none, and must not turn into a path under
    // the test's folder.
    const auto underTest = [&](const char *relative) {
        return *relative ? QDir(dir.path()).absoluteFilePath(QString::fromUtf8(relative)) : QString();
    };
    runModal([&] {
        for (const StartFolderCase &c : cases) {
            SCOPED_TRACE(c.name);
            // The cases share one process and one window, so the folder chosen in the case before
            // would otherwise decide this one.
            R2OZAVurevuv::forgetTemplateFolder();
            suite::SharedPropertyStore::instance().publish(R2OZAVurevuv::DemoTemplateFolderProperty,
                                                           underTest(c.published));
            showRows({field(QStringLiteral("FName"), QStringLiteral("名称"))}, {}, {}, QStringLiteral("ADD"));
            // The earlier choice is made through the dialog itself, as that is what makes the
            // window remember the folder.
            if (*c.chosenBefore) {
                chosen = {underTest(c.chosenBefore)};
                Q_EMIT window->cmdOpen->clicked();
            }
            // Replaces the path that the earlier choice put into the box. In the second case the
            // box becomes empty, so last can come only from the remembered folder and not from the
            // current template.
            window->txtTemplate->setText(underTest(c.currentTemplate));
            // Drops the request of the earlier choice, so that exactly one is left to examine.
            asked.clear();
            // The queue is empty by now, so this dialog counts as cancelled: the request is
            // recorded and no file is chosen.
            Q_EMIT window->cmdOpen->clicked();
            ASSERT_EQ(asked.size(), 1);
            const QString expected =
                *c.expected ? underTest(c.expected) : suite::ResourceFolders::templates();
            EXPECT_EQ(asked.first().initialDirectory, expected);
            // Only the folder is suggested, even when a current template would supply a file name.
            EXPECT_TRUE(asked.first().fileName.isEmpty());
        }
    });
}

} // namespace

/*
 * Checks where the demo projects expect their workbook templates and how those files get there.
 * The settings name a folder, opening a new database stores template paths inside that folder with
 * its seeded projects, and provideDemoTemplates copies the workbooks from a source folder to a
 * target. Its result lists the copied paths and the problems, which the tests compare with the
 * files on disk. Each test works in a temporary directory of its own.
 */
#include "testsupport.h"

#include "server/database.h"
#include "server/projectstore.h"
#include "server/seed.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

namespace {

// A failed open is recorded with EXPECT because ASSERT needs a function that returns void. The
// caller then goes on with empty content.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// ASSERT leaves only this helper, not the test that called it. The content reaches the disk when
// the file object is destroyed at the end, so a caller may read it right after the call.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

QSet<QString> setOf(const QStringList &list)
{
    return QSet<QString>(list.begin(), list.end());
}

class DemoTemplateTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no test works with paths in a
    // directory that was not created.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString pathOf(const QString &name) const { return m_dir.filePath(name); }

    // The demo projects' template paths in a new database made with these settings.
    static QStringList seededTemplatePaths(const server::DatabaseSettings &settings)
    {
        // Opening the database is the step that seeds it. Called again with the same file, this
        // returns the paths stored by the first call.
        QStringList paths;
        for (const server::ProjectRecord &project :
             server::ProjectStore(server::Database::open(settings)).list(0))
            paths.append(project.templatePath);
        return paths;
    }

    // A source folder holding a stand-in for every demo workbook.
    QString sourceWithEveryTemplate() const
    {
        const QString source = pathOf(QStringLiteral("source"));
        EXPECT_TRUE(QDir().mkpath(source));
        // The content includes the file's own name, so a copy that was filled from the wrong
        // source file is noticed.
        for (const QString &name : server::demoWorkbookFiles())
            writeFile(QDir(source).filePath(name), "demo " + name.toUtf8());
        return source;
    }

private:
    QTemporaryDir m_dir;
};

TEST_F(DemoTemplateTest, AnSqliteFileKeepsItsDemoTemplatesInAnAbsoluteFolderBesideIt)
{
    // A relative database path is resolved against the current directory, so
    // "data/projects.sqlite" gives an absolute template folder under data there. Settings made
    // without a database file keep the bare relative folder name.
    const QString database = pathOf(QStringLiteral("projects.sqlite"));
    EXPECT_EQ(server::DatabaseSettings::sqlite(database).demoTemplateFolder,
              pathOf(QStringLiteral("PDM导出")));
    EXPECT_EQ(server::DatabaseSettings::sqlite(QStringLiteral("data/projects.sqlite")).demoTemplateFolder,
              QDir::current().filePath(QStringLiteral("data/PDM导出")));
    EXPECT_EQ(server::DatabaseSettings().demoTemplateFolder, QStringLiteral("PDM导出"));
}

TEST_F(DemoTemplateTest, ANewDatabaseNamesEachDemoTemplateInItsFolder)
{
    const struct
    {
        const char *label;
        QString folder;
    } cases[] = {
        {"beside the file", pathOf(QStringLiteral("PDM导出"))},
        {"configured", pathOf(QStringLiteral("共享/模板"))},
    };
    // Each folder gets its own file, 1.sqlite and then 2.sqlite. With a shared file the second
    // pass would find an existing database and read back the paths of the first folder.
    int serial = 0;
    for (const auto &[label, folder] : cases) {
        SCOPED_TRACE(label);
        server::DatabaseSettings settings =
            server::DatabaseSettings::sqlite(pathOf(QStringLiteral("%1.sqlite").arg(++serial)));
        settings.demoTemplateFolder = folder;
        const QStringList paths = seededTemplatePaths(settings);
        ASSERT_EQ(paths.size(), 3);
        QStringList names;
        for (const QString &path : paths) {
            const QFileInfo info(path);
            EXPECT_TRUE(info.isAbsolute()) << path.toStdString();
            EXPECT_EQ(info.absolutePath(), folder);
            EXPECT_EQ(info.suffix(), QStringLiteral("xls"));
            names.append(info.fileName());
        }
        // Three paths whose names form a set of three also mean that no two projects share a
        // template.
        EXPECT_EQ(setOf(names), setOf(server::demoTemplateFiles()));
        EXPECT_EQ(setOf(server::demoTemplateFiles()),
                  (QSet<QString>{QStringLiteral("物料清单.xls"), QStringLiteral("电机BOM.xls"),
                                 QStringLiteral("机加工艺.xls")}));
    }
}

TEST_F(DemoTemplateTest, AnExistingDatabaseKeepsTheTemplatePathsItWasMadeWith)
{
    server::DatabaseSettings settings =
        server::DatabaseSettings::sqlite(pathOf(QStringLiteral("projects.sqlite")));
    const QStringList first = seededTemplatePaths(settings);
    // Only the setting changes while the database file stays, so the second opening must return
    // the stored paths and not build them from the new folder.
    settings.demoTemplateFolder = pathOf(QStringLiteral("elsewhere"));
    EXPECT_EQ(seededTemplatePaths(settings), first);
}

TEST_F(DemoTemplateTest, MissingTemplatesAreCopiedIntoANewFolder)
{
    const QString source = sourceWithEveryTemplate();
    // Neither data nor the folder inside it exists yet, so the copy has to create the whole path.
    // One source file is then made read-only: QFile::copy carries permissions over, so the copy
    // becomes writable only if that is set afterwards.
    const QString target = pathOf(QStringLiteral("data/PDM导出"));
    QFile::setPermissions(QDir(source).filePath(server::demoWorkbookFiles().first()), QFileDevice::ReadOwner);

    const server::DemoTemplateCopy copy = server::provideDemoTemplates(source, target);
    EXPECT_TRUE(copy.problems.isEmpty()) << copy.problems.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(copy.copied.size(), server::demoWorkbookFiles().size());
    for (const QString &name : server::demoWorkbookFiles()) {
        SCOPED_TRACE(name.toStdString());
        const QString copied = QDir(target).filePath(name);
        EXPECT_TRUE(copy.copied.contains(copied));
        EXPECT_EQ(contentOf(copied), "demo " + name.toUtf8());
        EXPECT_TRUE(QFileInfo(copied).permissions().testFlag(QFileDevice::WriteOwner));
    }
}

TEST_F(DemoTemplateTest, AFileAlreadyInTheFolderIsKept)
{
    const QString source = sourceWithEveryTemplate();
    const QString target = pathOf(QStringLiteral("PDM导出"));
    ASSERT_TRUE(QDir().mkpath(target));
    // A workbook from the middle of the list is used, so the copy has to go on with the files
    // after it.
    const QString kept = QDir(target).filePath(server::demoWorkbookFiles().at(1));
    writeFile(kept, "the user's own workbook");

    const server::DemoTemplateCopy copy = server::provideDemoTemplates(source, target);
    EXPECT_TRUE(copy.problems.isEmpty());
    EXPECT_EQ(copy.copied.size(), server::demoWorkbookFiles().size() - 1);
    EXPECT_FALSE(copy.copied.contains(kept));
    EXPECT_EQ(contentOf(kept), "the user's own workbook");
    // After the first run every workbook is in place, so a second run has nothing left to copy.
    EXPECT_TRUE(server::provideDemoTemplates(source, target).copied.isEmpty());
}

TEST_F(DemoTemplateTest, TemplatesThatCannotBeCopiedAreNamedWithoutStoppingTheOthers)
{
    const QString source = sourceWithEveryTemplate();
    const QString missing = server::demoWorkbookFiles().first();
    ASSERT_TRUE(QFile::remove(QDir(source).filePath(missing)));
    const QString target = pathOf(QStringLiteral("PDM导出"));

    const server::DemoTemplateCopy copy = server::provideDemoTemplates(source, target);
    // A missing workbook costs one problem that names it, while the others are still copied.
    ASSERT_EQ(copy.problems.size(), 1);
    EXPECT_TRUE(copy.problems.first().contains(missing)) << copy.problems.first().toStdString();
    EXPECT_EQ(copy.copied.size(), server::demoWorkbookFiles().size() - 1);
    EXPECT_FALSE(QFileInfo::exists(QDir(target).filePath(missing)));

    // A source folder that does not exist is treated as every workbook missing: one problem for
    // each, and no copies.
    const server::DemoTemplateCopy fromNowhere = server::provideDemoTemplates(
        pathOf(QStringLiteral("no-such-folder")), pathOf(QStringLiteral("other")));
    EXPECT_TRUE(fromNowhere.copied.isEmpty());
    EXPECT_EQ(fromNowhere.problems.size(), server::demoWorkbookFiles().size());

    const QString blocker = pathOf(QStringLiteral("blocker"));
    writeFile(blocker, "a file, not a folder");
    // A plain file stands where the parent directory is needed, so the target folder cannot be
    // made. That is reported once for the folder and not once for each workbook.
    const server::DemoTemplateCopy blocked =
        server::provideDemoTemplates(source, blocker + QStringLiteral("/PDM导出"));
    EXPECT_TRUE(blocked.copied.isEmpty());
    ASSERT_EQ(blocked.problems.size(), 1);
    EXPECT_TRUE(blocked.problems.first().contains(QStringLiteral("cannot be created")));
}

} // namespace

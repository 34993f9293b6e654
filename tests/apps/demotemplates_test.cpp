#include "testsupport.h"

#include "server/database.h"
#include "server/projectstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// The first bytes of every compound file, and so of every Excel 97-2003 workbook.
const QByteArray compoundFileSignature = QByteArray::fromHex("d0cf11e0a1b11ae1");

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// The real automation host on its embedded default, with the generic data location in a
// temporary directory: it logs in, finds its input at an end and stops.
class DemoTemplateHostTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_data.isValid()); }

    QString dataFolder() const { return m_data.filePath(QStringLiteral("pdm-import")); }
    QString templateFolder() const { return QDir(dataFolder()).filePath(QStringLiteral("PDM导出")); }

    // Runs the host, with its run-time files under resourceRoot when one is given (otherwise
    // those of the build tree); answers its standard error.
    QByteArray runHost(const QString &resourceRoot = {}) const
    {
        QProcess host;
        QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
        variables.insert(QStringLiteral("XDG_DATA_HOME"), m_data.path());
        if (resourceRoot.isEmpty())
            variables.remove(QStringLiteral("PDM_RESOURCE_DIR"));
        else
            variables.insert(QStringLiteral("PDM_RESOURCE_DIR"), resourceRoot);
        host.setProcessEnvironment(variables);
        host.start(QStringLiteral(PDM_AUTOMATION_EXECUTABLE), {});
        EXPECT_TRUE(host.waitForStarted()) << host.errorString().toStdString();
        host.closeWriteChannel();
        EXPECT_TRUE(host.waitForFinished(30000)) << host.errorString().toStdString();
        const QByteArray errors = host.readAllStandardError();
        EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(host.exitCode(), 0) << errors.toStdString();
        return errors;
    }

    // The template paths of the demo projects the host's database holds.
    QStringList templatePaths() const
    {
        const QString database = QDir(dataFolder()).filePath(QStringLiteral("projects.sqlite"));
        EXPECT_TRUE(QFileInfo::exists(database));
        QStringList paths;
        for (const server::ProjectRecord &project :
             server::ProjectStore(server::Database::open(server::DatabaseSettings::sqlite(database))).list(0))
            paths.append(project.templatePath);
        EXPECT_EQ(paths.size(), 3);
        return paths;
    }

    static void expectWorkbook(const QString &path)
    {
        SCOPED_TRACE(path.toStdString());
        const QFileInfo info(path);
        EXPECT_TRUE(info.isFile());
        EXPECT_EQ(info.suffix(), QStringLiteral("xls"));
        EXPECT_TRUE(contentOf(path).startsWith(compoundFileSignature));
    }

private:
    QTemporaryDir m_data;
};

TEST_F(DemoTemplateHostTest, AFreshDataLocationGetsEveryDemoWorkbookItsProjectsName)
{
    runHost();
    for (const QString &path : templatePaths()) {
        EXPECT_EQ(QFileInfo(path).absolutePath(), templateFolder());
        expectWorkbook(path);
    }
    // Beside them, the PDM export that no project maps yet.
    EXPECT_TRUE(contentOf(QDir(templateFolder()).filePath(QStringLiteral("PDM物料导出.xlsx")))
                    .startsWith("PK\x03\x04"));
}

TEST_F(DemoTemplateHostTest, AWorkbookAlreadyThereIsNotOverwritten)
{
    ASSERT_TRUE(QDir().mkpath(templateFolder()));
    const QString own = QDir(templateFolder()).filePath(QStringLiteral("电机BOM.xls"));
    {
        QFile file(own);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the user's own BOM");
    }
    runHost();
    runHost();
    EXPECT_EQ(contentOf(own), "the user's own BOM");
    const QStringList paths = templatePaths();
    EXPECT_TRUE(paths.contains(own));
    for (const QString &path : paths) {
        if (path != own)
            expectWorkbook(path);
    }
}

TEST_F(DemoTemplateHostTest, AMissingTemplateFolderOnlyLeavesTheProjectsWithoutWorkbooks)
{
    const QByteArray errors = runHost(QDir(dataFolder()).filePath(QStringLiteral("no-resources")));
    EXPECT_TRUE(errors.contains("lack a template workbook")) << errors.toStdString();
    for (const QString &path : templatePaths()) {
        EXPECT_EQ(QFileInfo(path).absolutePath(), templateFolder());
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    }
}

} // namespace

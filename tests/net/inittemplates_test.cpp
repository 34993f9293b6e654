/*
 * Runs the `init` command of the admin program against a fresh database path, with a folder of
 * workbooks already beside it, and checks what lands on disk and in the database. A workbook that
 * was there before must survive, and each project `init` registers must point at a real file in
 * that folder.
 */
#include "serverprocess.h"

#include "server/database.h"
#include "server/projectstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

TEST(InitTemplatesTest, InitPutsTheDemoWorkbooksBesideTheNewDatabaseAndKeepsThoseThere)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("PDM导出"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString own = QDir(folder).filePath(QStringLiteral("物料清单.xls"));
    {
        // The inner scope closes the file, so its content is on disk before `init` looks at the
        // folder.
        QFile file(own);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept");
    }

    const QString database = dir.filePath(QStringLiteral("projects.sqlite"));
    QByteArray output;
    ASSERT_EQ(runAdmin({QStringLiteral("init"), QStringLiteral("--db"), database}, {}, &output), 0)
        << output.toStdString();
    // Three copies are reported even though a workbook was already there, and meeting that file
    // must not raise a warning either.
    EXPECT_EQ(output.count("copied the demo template"), 3) << output.toStdString();
    EXPECT_FALSE(output.contains("warning")) << output.toStdString();

    QFile kept(own);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "kept");
    const auto projects =
        server::ProjectStore(server::Database::open(server::DatabaseSettings::sqlite(database))).list(0);
    ASSERT_EQ(projects.size(), 3);
    for (const server::ProjectRecord &project : projects) {
        SCOPED_TRACE(project.templatePath.toStdString());
        EXPECT_EQ(QFileInfo(project.templatePath).absolutePath(), folder);
        EXPECT_TRUE(QFileInfo(project.templatePath).isFile());
    }
}

} // namespace

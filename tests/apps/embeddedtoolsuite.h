#pragma once

#include "toolrun.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// pdm-project on an embedded database with the demo projects (1 items, 2 BOM, 3 routing), made
// in a folder of the suite's own once for its run: the tests only read it.
class EmbeddedToolSuite : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_dir = std::make_unique<QTemporaryDir>(); }
    static void TearDownTestSuite() { s_dir.reset(); }

    void SetUp() override { ASSERT_TRUE(s_dir->isValid()); }

    static QString path(const QString &name) { return s_dir->filePath(name); }

    // pdm-project with the arguments, logged in to the suite's database.
    static ToolRun run(QStringList arguments)
    {
        arguments << QStringLiteral("--embedded") << path(QStringLiteral("projects.sqlite"));
        return runProgram(QStringLiteral(PDM_PROJECT_EXECUTABLE), arguments,
                          hostToolEnvironment(path(QStringLiteral("data"))));
    }

    static QString written(const QString &name, const QByteArray &content)
    {
        QFile output(path(name));
        EXPECT_TRUE(output.open(QIODevice::WriteOnly));
        output.write(content);
        return output.fileName();
    }

    static QByteArray read(const QString &name)
    {
        QFile input(path(name));
        return input.open(QIODevice::ReadOnly) ? input.readAll() : QByteArray();
    }

    // A demo template, copied beside the database when the tool logs in.
    static QString demoTemplate(const char *name)
    {
        return path(QStringLiteral("PDM导出/") + QString::fromUtf8(name));
    }

private:
    static inline std::unique_ptr<QTemporaryDir> s_dir;
};

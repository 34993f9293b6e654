#pragma once

#include "testsupport.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

// The real "pdm-server serve" as a child process, on files of a temporary folder.
class ServeProcessTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path(const QString &name) const { return m_dir.filePath(name); }

    QString write(const QByteArray &content) const
    {
        const QString file = path(QStringLiteral("pdm-server.conf"));
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(content);
        return file;
    }

    // Runs serve to its end (for cases that stop before serving) and answers its standard
    // error; the exit code goes to `exitCode`.
    static QString refusal(const QStringList &arguments, int *exitCode)
    {
        QProcess server;
        server.start(QStringLiteral(PDM_SERVER_EXECUTABLE), QStringList{QStringLiteral("serve")} + arguments);
        server.closeWriteChannel();
        if (!server.waitForFinished(30000)) {
            server.kill();
            server.waitForFinished();
        }
        *exitCode = server.exitStatus() == QProcess::NormalExit ? server.exitCode() : -1;
        return QString::fromUtf8(server.readAllStandardError());
    }

    // The first line of a refusal, without the program's prefix.
    QString firstLine(const QStringList &arguments) const
    {
        int exitCode = -1;
        const QString errors = refusal(arguments, &exitCode);
        EXPECT_EQ(exitCode, 2) << errors.toStdString();
        const QString line = errors.section(u'\n', 0, 0);
        EXPECT_TRUE(line.startsWith(QStringLiteral("pdm-server serve: "))) << errors.toStdString();
        return line.mid(18);
    }

    QString newDatabase() const
    {
        const QString database = path(QStringLiteral("projects.sqlite"));
        QProcess init;
        init.start(QStringLiteral(PDM_SERVER_EXECUTABLE),
                   {QStringLiteral("init"), QStringLiteral("--db"), database});
        EXPECT_TRUE(init.waitForFinished(30000));
        EXPECT_EQ(init.exitCode(), 0) << init.readAllStandardError().toStdString();
        return database;
    }

    // Serves until the line naming the address, answers that address, then stops the server
    // with SIGTERM and expects a clean end.
    static QString servedAddress(const QStringList &arguments)
    {
        QProcess server;
        server.start(QStringLiteral(PDM_SERVER_EXECUTABLE), QStringList{QStringLiteral("serve")} + arguments);
        EXPECT_TRUE(server.waitForStarted(10000));
        const QRegularExpression serving(QStringLiteral("serving on (\\S+)"));
        QString address;
        QByteArray seen;
        for (int attempt = 0; attempt < 100 && address.isEmpty() && server.state() == QProcess::Running;
             ++attempt) {
            if (!server.canReadLine() && !server.waitForReadyRead(100))
                continue;
            seen += server.readLine();
            address = serving.match(QString::fromUtf8(seen)).captured(1);
        }
        EXPECT_FALSE(address.isEmpty()) << seen.toStdString() << server.readAllStandardError().toStdString();
        server.terminate();
        EXPECT_TRUE(server.waitForFinished(10000));
        EXPECT_EQ(server.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(server.exitCode(), 0) << server.readAllStandardError().toStdString();
        return address;
    }

private:
    QTemporaryDir m_dir;
};

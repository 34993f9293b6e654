/*
 * Drives the pdm-automation executable with scripts of JSON lines, one request per line, and reads
 * back one JSON object per answer. Two runs, one after the other, share nothing but the server and
 * its database, so what the second loads must have been stored by the first.
 */
#include "serverprocess.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace automation;

namespace {

// Runs pdm-automation logged in to the test server as bob and answers its answer lines.
QList<QJsonObject> runRemoteHost(const QString &address, const QByteArray &script)
{
    QProcess host;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PDM_PASSWORD"), QStringLiteral("bob-pw"));
    host.setProcessEnvironment(environment);
    host.start(QStringLiteral(PDM_AUTOMATION_EXECUTABLE),
               {QStringLiteral("--server"), address, QStringLiteral("--user"), QStringLiteral("bob")});
    if (!host.waitForStarted())
        return {};
    host.write(script);
    // The end of the input tells the host that the script is over; without it the wait below could
    // run to its limit of 60 seconds.
    host.closeWriteChannel();
    host.waitForFinished(60000);
    EXPECT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();
    QList<QJsonObject> answers;
    for (const QByteArray &line : host.readAllStandardOutput().split('\n')) {
        // The output ends with a line break, so split leaves an empty last piece.
        if (!line.isEmpty())
            answers.append(QJsonDocument::fromJson(line).object());
    }
    return answers;
}

// An answer without a result yields an undefined value and no failure here; the caller's
// comparison shows it.
QJsonValue valueOf(const QJsonObject &answer)
{
    return answer.value(QStringLiteral("result")).toObject().value(QStringLiteral("value"));
}

using RemoteAutomationTest = NetworkTest;

TEST_F(RemoteAutomationTest, TwoHostProcessesSeeEachOthersSaves)
{
    server.start(databaseLocation(), serveOptions());
    const QList<QJsonObject> saving =
        runRemoteHost(server.address(), R"({"id":1,"create":"R2OZAVurevuv.CProject","as":"p"}
{"id":2,"call":"p","member":"ClearProject"}
{"id":3,"put":"p","member":"ProjectName","value":"远程保存的方案"}
{"id":4,"call":"p","member":"SaveProject"}
)");
    ASSERT_EQ(saving.size(), 4);
    // Answers come in the order of the requests, so index 3 is SaveProject; its id goes into the
    // second script.
    const int savedId = valueOf(saving.at(3)).toInt();
    EXPECT_GT(savedId, 0);

    const QByteArray loading = QByteArrayLiteral(R"({"id":1,"create":"R2OZAVurevuv.CProject","as":"q"}
{"id":2,"call":"q","member":"LoadProject","args":[)") +
                               QByteArray::number(savedId) + R"(]}
{"id":3,"get":"q","member":"ProjectName"}
)";
    const QList<QJsonObject> loaded = runRemoteHost(server.address(), loading);
    ASSERT_EQ(loaded.size(), 3);
    EXPECT_EQ(valueOf(loaded.at(1)), QJsonValue(true));
    EXPECT_EQ(valueOf(loaded.at(2)), QJsonValue(QStringLiteral("远程保存的方案")));
}

} // namespace

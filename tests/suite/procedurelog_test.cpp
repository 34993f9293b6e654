/*
 * Drives the procedure log both through the scriptable object RBLogMsg.Log and directly through
 * the ProcedureLogSink singleton, then reads the tab-separated file back. The fixture gives each
 * test a path of its own but leaves the sink closed, so a test that wants output opens it first
 * and the others see the log off. The sink is shared by the whole process, which is why TearDown
 * closes it: an open log would otherwise carry over into the next test.
 */
#include "suite/procedurelog.h"
#include "suite/suiteclasses.h"
#include "testsupport.h"

#include "automation/registry.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

using namespace automation;
using suite::ProcedureLogSink;

namespace {

class ProcedureLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        suite::registerSuiteClasses();
        ASSERT_TRUE(directory.isValid());
        path = directory.filePath(QStringLiteral("procedures.log"));
    }
    void TearDown() override { ProcedureLogSink::instance().close(); }

    QStringList lines() const
    {
        QFile file(path);
        // A file that was never created reads as an empty list, so tests assert the size before
        // they index.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // Without SkipEmptyParts the newline after the last entry would add an empty one and spoil
        // the counts.
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir directory;
    QString path;
};

TEST_F(ProcedureLogTest, WritesStartInformationAndEndLines)
{
    ASSERT_TRUE(ProcedureLogSink::instance().open(path));
    const ObjectPtr log = CreateObject(QStringLiteral("RBLogMsg.Log"));
    EXPECT_EQ(log->call(QStringLiteral("IsEnabled")), Variant(true));
    const Variant handle = log->call(QStringLiteral("LogStart"), {"R2OZAVurevuv.CProject.Clone"});
    ASSERT_EQ(handle.type(), Variant::Type::Long);
    EXPECT_GT(handle.longValue(), 0);
    log->call(QStringLiteral("LogInfo"), {handle, "FInterID=3,ProjectName=齿轮"});
    log->call(QStringLiteral("LogEnd"), {handle, 1});

    // The sink is still open here, so the lines must have reached the file by the time each call
    // returns.
    const QStringList written = lines();
    ASSERT_EQ(written.size(), 3);
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const QString handleText = QString::number(handle.longValue());
    const QStringList start = written.at(0).split(u'\t');
    const QStringList info = written.at(1).split(u'\t');
    const QStringList end = written.at(2).split(u'\t');
    // Field 0 is the time of writing and differs from run to run, so the comparison starts at
    // field 1.
    EXPECT_EQ(start.mid(1), QStringList({pid, handleText, QStringLiteral("START"),
                                         QStringLiteral("R2OZAVurevuv.CProject.Clone")}));
    EXPECT_EQ(info.mid(1), QStringList({pid, handleText, QStringLiteral("INFO"),
                                        QStringLiteral("FInterID=3,ProjectName=齿轮")}));
    ASSERT_EQ(end.size(), 7);
    // LogEnd was given just the handle and the failure flag; the scope name on the END line is the
    // one remembered from LogStart.
    EXPECT_EQ(end.mid(1, 4), QStringList({pid, handleText, QStringLiteral("END"),
                                          QStringLiteral("R2OZAVurevuv.CProject.Clone")}));
    EXPECT_EQ(end.at(5), QStringLiteral("failed=1"));
    EXPECT_TRUE(end.at(6).endsWith(QStringLiteral("ms")));
    EXPECT_TRUE(QDateTime::fromString(start.at(0), Qt::ISODateWithMs).isValid());
}

TEST_F(ProcedureLogTest, HandlesAreDistinctPerScope)
{
    ASSERT_TRUE(ProcedureLogSink::instance().open(path));
    const qint32 first = ProcedureLogSink::instance().start(QStringLiteral("a"));
    const qint32 second = ProcedureLogSink::instance().start(QStringLiteral("b"));
    EXPECT_NE(first, second);
    // Ending in reverse order shows that the handle, not the order of the calls, decides which
    // scope name is written.
    ProcedureLogSink::instance().end(second, 0);
    ProcedureLogSink::instance().end(first, 0);
    const QStringList written = lines();
    ASSERT_EQ(written.size(), 4);
    EXPECT_EQ(written.at(2).split(u'\t').at(4), QStringLiteral("b"));
    EXPECT_EQ(written.at(3).split(u'\t').at(4), QStringLiteral("a"));
}

TEST_F(ProcedureLogTest, OffWritesNothingAndAnswersHandleZero)
{
    const ObjectPtr log = CreateObject(QStringLiteral("RBLogMsg.Log"));
    EXPECT_EQ(log->call(QStringLiteral("IsEnabled")), Variant(false));
    EXPECT_EQ(log->call(QStringLiteral("LogStart"), {"scope"}), Variant(qint32(0)));
    log->call(QStringLiteral("LogEnd"), {0, 0});
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(ProcedureLogTest, AFileThatCannotBeOpenedLeavesTheLogOff)
{
    EXPECT_FALSE(ProcedureLogSink::instance().open(directory.filePath(QStringLiteral("missing/dir/log"))));
    EXPECT_FALSE(ProcedureLogSink::instance().isEnabled());
}

} // namespace

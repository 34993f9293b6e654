#include "component.h"
#include "host/embeddedlogin.h"
#include "platform/MNetControl.h"
#include "testsupport.h"

#include "automation/automationerror.h"
#include "automation/conversions.h"
#include "automation/registry.h"
#include "suite/languagesetting.h"
#include "suite/suiteclasses.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

using namespace R2OZAVurevuv;

// Programs on one embedded database, the test's own process among them as a window would be.
class EmbeddedDatabaseTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        suite::registerSuiteClasses();
        registerComponentClasses();
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        suite::LanguageSetting::setHostLanguage(QStringLiteral("chs"));
    }
    void TearDown() override { suite::LanguageSetting::setHostLanguage(QString()); }

    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    QString databasePath() const { return filePath(QStringLiteral("projects.sqlite")); }

    // Another program that takes the lock of project 1 through its login object and keeps it;
    // `taskId` is what taskexec answered it.
    std::unique_ptr<QProcess> startLockHolder(qint32 *taskId) const
    {
        auto holder = startOtherProgram({R"({"id":1,"create":"PropsMgr.ShareProps","as":"props"})"});
        const QByteArray pid = QByteArray::number(holder->processId());
        holder->write(R"({"id":2,"call":"props","member":"GetProperty","args":[)" + pid +
                      R"(,"RBLogin"],"as":"login"})"
                      "\n");
        holder->write(R"({"id":3,"call":"login","member":"taskexec","args":[25,"JH0901","pc",3,0,0,1.0]})"
                      "\n");
        QByteArray answers;
        while (answers.count('\n') < 3 && holder->waitForReadyRead(30000))
            answers += holder->readAllStandardOutput();
        EXPECT_EQ(answers.count('\n'), 3) << answers.toStdString();
        *taskId = resultOf(QJsonDocument::fromJson(answers.split('\n').value(2)).object()).toInt();
        return holder;
    }

    // pdm-automation on the same database, started with the request lines on its input.
    std::unique_ptr<QProcess> startOtherProgram(const QList<QByteArray> &lines) const
    {
        auto program = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
        environment.remove(QStringLiteral("PDM_PROCEDURE_LOG"));
        program->setProcessEnvironment(environment);
        program->start(QStringLiteral(PDM_AUTOMATION_EXECUTABLE),
                       {QStringLiteral("--embedded"), databasePath()});
        EXPECT_TRUE(program->waitForStarted());
        for (const QByteArray &line : lines)
            program->write(line + '\n');
        return program;
    }

    // The answers of a program that has read all its lines and ended.
    static QList<QJsonObject> answersOf(QProcess &program)
    {
        program.closeWriteChannel();
        EXPECT_TRUE(program.waitForFinished(60000));
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        QList<QJsonObject> answers;
        for (const QByteArray &line : program.readAllStandardOutput().split('\n')) {
            if (!line.isEmpty())
                answers.append(QJsonDocument::fromJson(line).object());
        }
        return answers;
    }

    // The other program saves a new project of that name; answers its id.
    qint32 saveInOtherProgram(const QString &name) const
    {
        const auto program = startOtherProgram(saveLines(name));
        const QList<QJsonObject> answers = answersOf(*program);
        EXPECT_EQ(answers.size(), 4);
        return answers.isEmpty() ? 0 : resultOf(answers.last()).toInt();
    }

    // The name of the project of that id as the other program loads it; empty when it cannot.
    QString nameInOtherProgram(qint32 id) const
    {
        const auto program = startOtherProgram({
            R"({"id":1,"create":"R2OZAVurevuv.CProject","as":"p"})",
            QStringLiteral(R"({"id":2,"call":"p","member":"LoadProject","args":[%1]})").arg(id).toUtf8(),
            R"({"id":3,"get":"p","member":"ProjectName"})",
        });
        const QList<QJsonObject> answers = answersOf(*program);
        if (answers.size() != 3 || !resultOf(answers.at(1)).toBool())
            return {};
        return resultOf(answers.at(2)).toString();
    }

    static QList<QByteArray> saveLines(const QString &name)
    {
        return {
            R"({"id":1,"create":"R2OZAVurevuv.CProject","as":"p"})",
            R"({"id":2,"call":"p","member":"ClearProject"})",
            QStringLiteral(R"({"id":3,"put":"p","member":"ProjectName","value":"%1"})").arg(name).toUtf8(),
            R"({"id":4,"call":"p","member":"SaveProject"})",
        };
    }

    static QJsonValue resultOf(const QJsonObject &answer)
    {
        EXPECT_FALSE(answer.contains(QStringLiteral("error")))
            << QJsonDocument(answer).toJson().toStdString();
        return answer.value(QStringLiteral("result")).toObject().value(QStringLiteral("value"));
    }

    // This process saves a new project of that name, as the window does; answers its id.
    static qint32 saveHere(const QString &name)
    {
        const automation::ObjectPtr project =
            automation::CreateObject(QStringLiteral("R2OZAVurevuv.CProject"));
        project->call(QStringLiteral("ClearProject"));
        project->put(QStringLiteral("ProjectName"), name);
        return automation::CLng(project->call(QStringLiteral("SaveProject")));
    }

    // Opens and closes the database's files outside SQLite, as a file dialog that looks into
    // the files of the folder it lists does.
    void openAndCloseTheFiles() const
    {
        for (const char *suffix : {"", "-wal", "-shm"}) {
            const QByteArray path = QFile::encodeName(databasePath()) + suffix;
            const int file = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
            if (file < 0)
                continue;
            char head[512];
            EXPECT_GE(::read(file, head, sizeof head), 0);
            ::close(file);
        }
    }

    // The database read by SQLite alone once every program has ended: its integrity check, and
    // the names of its projects.
    std::pair<QString, QStringList> storedState() const
    {
        std::pair<QString, QStringList> state;
        {
            QSqlDatabase connection =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
            connection.setDatabaseName(databasePath());
            EXPECT_TRUE(connection.open());
            QSqlQuery query(connection);
            EXPECT_TRUE(query.exec(QStringLiteral("PRAGMA integrity_check")));
            if (query.next())
                state.first = query.value(0).toString();
            EXPECT_TRUE(query.exec(QStringLiteral("SELECT name FROM projects ORDER BY id")));
            while (query.next())
                state.second.append(query.value(0).toString());
        }
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
        return state;
    }

private:
    QTemporaryDir m_dir;
};

// A close() of any descriptor of the database file in the process that holds it open would drop
// that process's SQLite locks; another program's close would then take the write-ahead log from
// under it, and its saves would be lost or damage the file.
TEST_F(EmbeddedDatabaseTest, TheHostOpeningAndClosingTheFileLosesNoSaveAndDamagesNothing)
{
    auto login = std::make_unique<host::EmbeddedLogin>(databasePath());
    QStringList expected;
    for (int round = 1; round <= 3; ++round) {
        const QString here = QStringLiteral("本窗口-%1").arg(round);
        const QString there = QStringLiteral("另一程序-%1").arg(round);
        SCOPED_TRACE(round);
        const qint32 hereId = saveHere(here);
        ASSERT_GT(hereId, 0);
        openAndCloseTheFiles();
        const qint32 thereId = saveInOtherProgram(there);
        ASSERT_GT(thereId, 0);
        openAndCloseTheFiles();
        EXPECT_EQ(nameInOtherProgram(hereId), here) << "the other program sees this process's save";
        const automation::ObjectPtr project =
            automation::CreateObject(QStringLiteral("R2OZAVurevuv.CProject"));
        EXPECT_TRUE(automation::CBool(project->call(QStringLiteral("LoadProject"), {thereId})));
        EXPECT_EQ(project->get(QStringLiteral("ProjectName")).string(), there);
        expected << here << there;
    }
    login.reset();

    const auto [integrity, names] = storedState();
    EXPECT_EQ(integrity, QStringLiteral("ok"));
    for (const QString &name : std::as_const(expected))
        EXPECT_TRUE(names.contains(name)) << name.toStdString();
}

// How a program that held a lock ends without releasing it.
struct Ending
{
    const char *label;
    bool serverToo;
};

class KilledHolderTest : public EmbeddedDatabaseTest, public ::testing::WithParamInterface<Ending>
{
};

INSTANTIATE_TEST_SUITE_P(Endings, KilledHolderTest,
                         ::testing::Values(Ending{"HostKilled", false}, Ending{"HostAndServerKilled", true}),
                         [](const auto &info) { return std::string(info.param.label); });

// The ids of the children of a process.
QList<qint64> childrenOf(qint64 pid)
{
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
    QList<qint64> ids;
    if (children.open(QIODevice::ReadOnly)) {
        for (const QByteArray &id : children.readAll().simplified().split(' '))
            if (!id.isEmpty())
                ids.append(id.toLongLong());
    }
    return ids;
}

TEST_P(KilledHolderTest, ItsLockIsFreeForTheNextProgramAtOnce)
{
    qint32 taskId = 0;
    const auto holder = startLockHolder(&taskId);
    ASSERT_GT(taskId, 0);

    const QList<qint64> servers = childrenOf(holder->processId());
    ASSERT_EQ(servers.size(), 1) << "the host runs its embedded server as its one child";
    if (GetParam().serverToo)
        ::kill(pid_t(servers.first()), SIGKILL);
    holder->kill();
    ASSERT_TRUE(holder->waitForFinished());

    const host::EmbeddedLogin login(databasePath());
    EXPECT_GT(MNetControl::ExecFunc(25, QStringLiteral("JH0901"), 0, 0, automation::Variant(1.0), true), 0);
}

TEST_F(EmbeddedDatabaseTest, AnotherWindowOfTheSameUserIsNamedInTheRefusal)
{
    qint32 taskId = 0;
    const auto holder = startLockHolder(&taskId);
    ASSERT_GT(taskId, 0);

    const host::EmbeddedLogin login(databasePath());
    try {
        MNetControl::ExecFunc(25, QStringLiteral("JH0901"), 0, 0, automation::Variant(1.0), true);
        ADD_FAILURE() << "the lock held by the other window was granted";
    } catch (const automation::AutomationError &refused) {
        EXPECT_EQ(refused.number(), MNetControl::FunctionConflict);
        EXPECT_EQ(refused.description(),
                  QStringLiteral("当前使用的功能正在您的另一个窗口中使用,目前无法使用!"));
    }
    holder->closeWriteChannel();
    EXPECT_TRUE(holder->waitForFinished());
}

TEST_F(EmbeddedDatabaseTest, ADatabaseThatCannotBeOpenedIsToldWithTheServersError)
{
    const QString notADatabase = filePath(QStringLiteral("not-a-database.sqlite"));
    QFile file(notADatabase);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    try {
        host::EmbeddedLogin login(notADatabase);
        ADD_FAILURE() << "a file that is no database was opened";
    } catch (const automation::AutomationError &refused) {
        EXPECT_NE(refused.number(), 0);
        EXPECT_FALSE(refused.description().isEmpty());
    }
}

} // namespace

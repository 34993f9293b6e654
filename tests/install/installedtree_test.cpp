/*
 * Installs the build with "cmake --install" and tests the result as a user would meet it. SetUp
 * does this afresh for each test, into a temporary prefix, and keeps the log. One test compares
 * the installed files with a list in both directions, one reads the desktop entry and icon, and
 * two run installed programs and look at their output and the demo templates they copy. Processes
 * go through runToEnd, and installed programs get their surroundings from environment().
 */
#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>

namespace {

// An exit code of -1 stands for a program that did not start, crashed or was killed; if it did not
// start, `err` holds the reason.
struct Finished
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Gives the program all its input, then closes its standard input, so that one reading to the end
// of input can finish. The output is collected once it has ended, or been killed after two
// minutes.
Finished runToEnd(const QString &program, const QStringList &arguments,
                  const QProcessEnvironment &environment, const QByteArray &input = {})
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Finished run;
    if (!process.waitForStarted(10000)) {
        run.err = process.errorString().toUtf8();
        return run;
    }
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(120000)) {
        process.kill();
        // Waits again so that the killed process is really over before its status and remaining
        // output are read.
        process.waitForFinished();
    }
    // The exit code means something only after a normal exit.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// A file that cannot be opened fails the test but returns empty bytes, so the caller carries on.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// This build installed into a temporary prefix outside the build tree, so that the installed
// programs can find only the installed run-time files.
class InstalledTreeTest : public ::testing::Test
{
protected:
    // A failed assertion here keeps the test body from running, so the tests can rely on a
    // finished installation.
    void SetUp() override
    {
        ASSERT_TRUE(m_prefix.isValid());
        ASSERT_TRUE(m_data.isValid());
        ASSERT_FALSE(m_prefix.path().startsWith(QStringLiteral(PDM_BUILD_DIR)));
        const Finished install = runToEnd(QStringLiteral(PDM_CMAKE_COMMAND),
                                          {QStringLiteral("--install"), QStringLiteral(PDM_BUILD_DIR),
                                           QStringLiteral("--prefix"), m_prefix.path()},
                                          QProcessEnvironment::systemEnvironment());
        ASSERT_EQ(install.exitCode, 0) << install.out.toStdString() << install.err.toStdString();
        // Kept because files placed outside the prefix would show only here, not in the prefix
        // itself.
        m_installLog = install.out;
    }

    // `relative` must really be relative: QDir::filePath returns an absolute path unchanged, which
    // would lead out of the prefix. The same holds for the directory macros used with it.
    QString installed(const QString &relative) const { return QDir(m_prefix.path()).filePath(relative); }
    QString program(const char *name) const
    {
        return installed(QStringLiteral(PDM_INSTALLED_BINDIR "/") + QString::fromLatin1(name));
    }
    QString resources(const QString &relative) const
    {
        return installed(QStringLiteral(PDM_INSTALLED_RESOURCE_DIR "/") + relative);
    }
    QString dataFolder() const { return m_data.path(); }
    // What "cmake --install" said it installed, a line a file.
    QByteArray installLog() const { return m_installLog; }

    // An installed program's environment: no resource root, and the embedded default's data in
    // a temporary folder.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
        // A value inherited from the developer's shell could point the programs at other resources
        // and hide that the installed ones are not found.
        variables.remove(QStringLiteral("PDM_RESOURCE_DIR"));
        // Keeps the default database out of the user's own data folder and puts it where the tests
        // look.
        variables.insert(QStringLiteral("XDG_DATA_HOME"), m_data.path());
        // Makes the language the tests compare independent of the machine's locale.
        variables.insert(QStringLiteral("PDM_LANGUAGE"), QStringLiteral("en"));
        return variables;
    }

    // Every installed demo template has a copy with the same bytes in `folder`.
    void expectDemoTemplatesIn(const QString &folder) const
    {
        const QDir source(resources(QStringLiteral("templates")));
        const QStringList workbooks =
            source.entryList({QStringLiteral("*.xls"), QStringLiteral("*.xlsx")}, QDir::Files);
        // Without a fixed count, an installation lacking templates would pass, as the loop below
        // would have nothing to compare.
        EXPECT_EQ(workbooks.size(), 4);
        for (const QString &name : workbooks) {
            SCOPED_TRACE(name.toStdString());
            const QString copy = QDir(folder).filePath(name);
            // On failure this leaves the helper only; the calling test goes on.
            ASSERT_TRUE(QFileInfo(copy).isFile());
            EXPECT_EQ(contentOf(copy), contentOf(source.filePath(name)));
        }
    }

private:
    QTemporaryDir m_prefix;
    QTemporaryDir m_data;
    QByteArray m_installLog;
};

// The programs with their run-time files, the unit, the desktop entry, the manual pages, the bash
// completions and each package's documents; the configuration in /etc is the package's alone.
TEST_F(InstalledTreeTest, HoldsTheProgramsTheirFilesAndDocumentsAndNothingElse)
{
    // In order of name, because the folder's sorted listing is compared with it as a whole; any
    // further file or folder in it fails the test.
    const QStringList programs = {QStringLiteral("pdm-automation"), QStringLiteral("pdm-client"),
                                  QStringLiteral("pdm-project"), QStringLiteral("pdm-server")};
    const QDir bin(installed(QStringLiteral(PDM_INSTALLED_BINDIR)));
    EXPECT_EQ(bin.entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name), programs);
    for (const QString &name : programs)
        EXPECT_TRUE(QFileInfo(bin.filePath(name)).isExecutable()) << name.toStdString();

    // Each part is a file, or a folder (ending in "/") holding files.
    QStringList parts = {
        bin.path() + u'/',
        resources(QStringLiteral("translations/")),
        resources(QStringLiteral("help/")),
        resources(QStringLiteral("templates/")),
        resources(QStringLiteral("pdm-server.conf")),
        installed(QStringLiteral("lib/systemd/system/pdm-server.service")),
        installed(QStringLiteral(PDM_INSTALLED_DATADIR "/applications/pdm-client.desktop")),
        installed(QStringLiteral(PDM_INSTALLED_DATADIR "/icons/hicolor/scalable/apps/pdm-client.svg")),
    };
    // Adds a compressed manual page and a completion file for each program, both named after it.
    for (const QString &name : programs) {
        parts.append(installed(QStringLiteral(PDM_INSTALLED_MANDIR "/man1/%1.1.gz").arg(name)));
        parts.append(installed(QStringLiteral(PDM_INSTALLED_DATADIR "/bash-completion/completions/") + name));
    }
    // Goes by package, not by program: there are three packages for the four programs.
    for (const char *package : {"pdm-server", "pdm-client", "pdm-tools"}) {
        const QString documents =
            installed(QStringLiteral(PDM_INSTALLED_DATADIR "/doc/") + QLatin1String(package));
        parts.append(documents + QStringLiteral("/copyright"));
        parts.append(documents + QStringLiteral("/changelog.Debian.gz"));
        parts.append(installed(QStringLiteral(PDM_INSTALLED_DATADIR "/lintian/overrides/")) +
                     QLatin1String(package));
    }
    // First direction: each listed part must exist, and a folder must hold at least one file
    // directly, as files in its subfolders do not count.
    for (const QString &part : parts)
        EXPECT_TRUE(part.endsWith(u'/') ? !QDir(part).isEmpty(QDir::Files) : QFileInfo(part).isFile())
            << part.toStdString();
    // Second direction: each file found, hidden ones too, must begin with the path of a listed
    // part. The slash that ends a folder part keeps a neighbour with a longer name, such as
    // "help-old/", from passing as "help/". A newly installed file therefore needs an entry in
    // `parts`.
    QDirIterator every(installed({}), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (every.hasNext()) {
        const QString path = every.next();
        EXPECT_TRUE(std::any_of(parts.begin(), parts.end(),
                                [&path](const QString &part) { return path.startsWith(part); }))
            << "installed, but no part of an installation: " << path.toStdString();
    }
    // Shows that the log does list full paths; otherwise finding no "/etc/" in it below would
    // prove nothing.
    EXPECT_TRUE(
        installLog().contains(installed(QStringLiteral(PDM_INSTALLED_BINDIR "/pdm-server")).toUtf8()));
    // An install rule with an absolute destination ignores the prefix, so the walk above would not
    // see its file.
    EXPECT_FALSE(installLog().contains("/etc/")) << installLog().toStdString();
}

// The menu runs the installed client, drawn with the icon installed beside it.
TEST_F(InstalledTreeTest, TheDesktopEntryRunsTheClientWithTheInstalledIcon)
{
    const QList<QByteArray> lines =
        contentOf(installed(QStringLiteral(PDM_INSTALLED_DATADIR "/applications/pdm-client.desktop")))
            .split('\n');
    // Whole lines are compared, so an added argument or path would fail. The bare names rely on
    // the search path for the program and on the icon theme folder for the image.
    EXPECT_TRUE(lines.contains("Exec=pdm-client"));
    EXPECT_TRUE(lines.contains("Icon=pdm-client"));
    const QByteArray icon = contentOf(
        installed(QStringLiteral(PDM_INSTALLED_DATADIR "/icons/hicolor/scalable/apps/pdm-client.svg")));
    EXPECT_TRUE(icon.contains("<svg")) << icon.left(200).toStdString();
}

// The embedded default of the installed automation host copies the installed demo templates
// beside its new database, and the resource loader finds the installed English translation.
TEST_F(InstalledTreeTest, TheAutomationHostFindsTheInstalledTranslationsAndDemoTemplates)
{
    // One request a line, in an order that matters: the object must be created as "r" before the
    // others can use it, and its base name is set before a string is loaded.
    const QByteArray requests = QByteArrayLiteral(
        "{\"id\":1,\"create\":\"W2ResLoader.Loader\",\"as\":\"r\"}\n"
        "{\"id\":2,\"put\":\"r\",\"member\":\"ResFileBaseName\",\"value\":\"V2Ododuviredi\"}\n"
        "{\"id\":3,\"get\":\"r\",\"member\":\"LanguageID\"}\n"
        "{\"id\":4,\"call\":\"r\",\"member\":\"LoadString\",\"args\":[\"PDM导入方案\"]}\n");
    // Without arguments the host takes its embedded default, whose data environment() sends to the
    // data folder. The end of the input lets it exit.
    const Finished host = runToEnd(program("pdm-automation"), {}, environment(), requests);
    ASSERT_EQ(host.exitCode, 0) << host.err.toStdString();
    // Trimming takes off the last newline, which would otherwise give a fifth, empty answer.
    const QList<QByteArray> answers = host.out.trimmed().split('\n');
    ASSERT_EQ(answers.size(), 4) << host.out.toStdString() << host.err.toStdString();
    // An answer that is no JSON or has no result gives an empty object, so the comparison below
    // fails and prints the line.
    const auto resultOf = [](const QByteArray &line) {
        return QJsonDocument::fromJson(line).object().value(QStringLiteral("result")).toObject();
    };
    // Answers are taken by position: index 2 belongs to request 3, and index 3 to request 4.
    EXPECT_EQ(resultOf(answers.at(2)).value(QStringLiteral("value")).toString(), QStringLiteral("en"));
    EXPECT_EQ(resultOf(answers.at(3)),
              (QJsonObject{{QStringLiteral("type"), QStringLiteral("String")},
                           {QStringLiteral("value"), QStringLiteral("PDM import projects")}}))
        << answers.at(3).toStdString();
    expectDemoTemplatesIn(QDir(dataFolder()).filePath(QStringLiteral("pdm-import/PDM导出")));
}

TEST_F(InstalledTreeTest, ServerInitCopiesTheInstalledDemoTemplatesBesideTheNewDatabase)
{
    // The database lies directly in the data folder, so its templates are expected in a folder
    // right beside it, not under pdm-import as with the automation host.
    const QString database = QDir(dataFolder()).filePath(QStringLiteral("db.sqlite"));
    const Finished init = runToEnd(program("pdm-server"),
                                   {QStringLiteral("init"), QStringLiteral("--db"), database}, environment());
    ASSERT_EQ(init.exitCode, 0) << init.out.toStdString() << init.err.toStdString();
    EXPECT_TRUE(QFileInfo(database).isFile());
    // One message for each of the four workbooks that expectDemoTemplatesIn counts.
    EXPECT_EQ(init.out.count("copied the demo template"), 4) << init.out.toStdString();
    EXPECT_TRUE(init.err.isEmpty()) << init.err.toStdString();
    expectDemoTemplatesIn(QDir(dataFolder()).filePath(QStringLiteral("PDM导出")));
}

} // namespace

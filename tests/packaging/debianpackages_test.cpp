/*
 * Checks the finished Debian packages from outside, by running dpkg, dpkg-deb, readelf and lintian
 * on them. Each PackageCase row says what one package must hold and depend on, and each test of
 * the fixture runs once per row. The helpers find a package's file by the changelog's version and
 * this machine's architecture, so packages of just that version must have been built beforehand.
 * Tests that look inside a package unpack it into a temporary folder that goes with the fixture
 * object.
 */
#include "testsupport.h"
#include "toolrun.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <ostream>

namespace {

// One package CPack makes: its name, the files it holds (a folder, ending in "/", holding files),
// the members of its control archive besides control and md5sums, its programs, and what it must
// and must not depend on.
struct PackageCase
{
    // Also begins the name of the package's file and is the value expected in its Package field.
    const char *name;
    // Paths relative to the package's root, without a leading slash, because the unpacked files
    // are listed that way.
    QStringList parts;
    QStringList maintainerScripts;
    // Names under usr/bin; each is checked for hardening.
    QStringList programs;
    // Bare names, since versions are cut off before the comparison.
    QStringList dependsOn;
    QStringList notDependingOn;
};

// GoogleTest finds this function by the argument's type and prints the name for a row instead of
// the bytes of the struct.
void PrintTo(const PackageCase &row, std::ostream *out)
{
    *out << row.name;
}

ToolRun run(const QString &program, const QStringList &arguments)
{
    return runProgram(program, arguments, QProcessEnvironment::systemEnvironment());
}

// The version of the newest entry of debian/changelog: "pdm-import (VERSION) ...".
QString changelogVersion()
{
    QFile changelog(QStringLiteral(PDM_DEBIAN_CHANGELOG));
    EXPECT_TRUE(changelog.open(QIODevice::ReadOnly));
    // One line is enough, as the newest entry stands at the top. From "pdm-import (1.2-1)
    // unstable; urgency=medium" the capture is "1.2-1". ASSERT cannot be used in a function that
    // returns a value, so a line that does not match records a failure and gives an empty version.
    const QRegularExpressionMatch first = QRegularExpression(QStringLiteral("^pdm-import \\(([^)]+)\\) "))
                                              .match(QString::fromUtf8(changelog.readLine()));
    EXPECT_TRUE(first.hasMatch());
    return first.captured(1);
}

QString architecture()
{
    // For example "amd64". The output ends in a line break, which would otherwise become part of
    // the file name.
    return run(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")}).out.trimmed();
}

// The package file, named as Debian names it, of the version the changelog names.
QString packageFile(const char *name)
{
    // With version 1.2-1 on amd64, "pdm-server" gives "pdm-server_1.2-1_amd64.deb".
    return QDir(QStringLiteral(PDM_DEBIAN_PACKAGE_DIR))
        .filePath(
            QStringLiteral("%1_%2_%3.deb").arg(QLatin1String(name), changelogVersion(), architecture()));
}

QString field(const char *package, const char *name)
{
    // Asked for a single field, dpkg-deb prints its value without the name, so the trimmed output
    // can be compared as it is. A field the package lacks gives an empty string.
    return run(QStringLiteral("dpkg-deb"),
               {QStringLiteral("--field"), packageFile(package), QLatin1String(name)})
        .out.trimmed();
}

// The package's dependencies, each without its version.
QStringList dependencyNames(const char *package)
{
    QStringList names;
    // "libqt6core6 (>= 6.4), passwd" gives "libqt6core6" and "passwd". The list is split at commas
    // only, not at the bar between alternatives.
    for (const QString &dependency : field(package, "Depends").split(u',', Qt::SkipEmptyParts))
        names.append(dependency.section(u'(', 0, 0).trimmed());
    return names;
}

class DebianPackageTest : public ::testing::TestWithParam<PackageCase>
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test's body from running, so a package that was not
        // built shows as its missing path and not as a row of failing tools.
        ASSERT_TRUE(m_unpacked.isValid());
        ASSERT_TRUE(QFile::exists(packageFile(GetParam().name)))
            << packageFile(GetParam().name).toStdString();
    }

    // The package unpacked: its files under "files/", its control archive under "control/".
    QString unpack(const char *what)
    {
        // `what` is both the folder's name and the choice of option: "files" extracts the files,
        // any other word the control archive. Each test has a fixture object, and so a temporary
        // folder, of its own, so nothing from another package gets in.
        const QString folder = m_unpacked.filePath(QLatin1String(what));
        const QString option =
            QLatin1String(what) == u"files" ? QStringLiteral("--extract") : QStringLiteral("--control");
        const ToolRun unpacked =
            run(QStringLiteral("dpkg-deb"), {option, packageFile(GetParam().name), folder});
        EXPECT_EQ(unpacked.exitCode, 0) << unpacked.err.toStdString();
        return folder;
    }

private:
    QTemporaryDir m_unpacked;
};

TEST_P(DebianPackageTest, HoldsItsFilesAndNoOther)
{
    const PackageCase &row = GetParam();
    const QString files = unpack("files");
    QStringList held;
    // Hidden files are listed too, so that a stray dot file is noticed. Folders are not listed
    // themselves, only the files in them.
    QDirIterator every(files, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (every.hasNext())
        held.append(QDir(files).relativeFilePath(every.next()));
    for (const QString &part : row.parts) {
        // First direction, nothing is missing: a part ending in "/" needs at least one file below
        // it, any other part needs exactly its path.
        EXPECT_TRUE(std::any_of(held.begin(), held.end(),
                                [&part](const QString &path) {
                                    return part.endsWith(u'/') ? path.startsWith(part) : path == part;
                                }))
            << "missing: " << part.toStdString();
    }
    for (const QString &path : held) {
        // Second direction, nothing is left over: "usr/share/pdm-import/help/index.html" is
        // covered by the part "usr/share/pdm-import/help/".
        EXPECT_TRUE(std::any_of(row.parts.begin(), row.parts.end(),
                                [&path](const QString &part) { return path.startsWith(part); }))
            << "held, but not this package's: " << path.toStdString();
    }
}

// Maintainer scripts and conffiles go with the server alone.
TEST_P(DebianPackageTest, HasItsMaintainerScriptsAndNoOther)
{
    const PackageCase &row = GetParam();
    // A row without scripts of its own, such as pdm-client, expects just these two files.
    QStringList expected =
        row.maintainerScripts + QStringList{QStringLiteral("control"), QStringLiteral("md5sums")};
    // The folder is listed by name, so the expected names are sorted as well and a row may give
    // its scripts in any order.
    expected.sort();
    EXPECT_EQ(QDir(unpack("control")).entryList(QDir::Files, QDir::Name), expected);
}

TEST_P(DebianPackageTest, NamesItsVersionMaintainerAndDependencies)
{
    const PackageCase &row = GetParam();
    EXPECT_EQ(field(row.name, "Package"), QLatin1String(row.name));
    EXPECT_EQ(field(row.name, "Version"), changelogVersion());
    EXPECT_EQ(field(row.name, "Maintainer"), QStringLiteral(PDM_DEBIAN_MAINTAINER));
    EXPECT_EQ(field(row.name, "Source"), QStringLiteral("pdm-import"));
    const QStringList dependencies = dependencyNames(row.name);
    for (const QString &name : row.dependsOn)
        EXPECT_TRUE(dependencies.contains(name))
            << name.toStdString() << " not in " << field(row.name, "Depends").toStdString();
    for (const QString &name : row.notDependingOn)
        EXPECT_FALSE(dependencies.contains(name))
            << name.toStdString() << " in " << field(row.name, "Depends").toStdString();
    // A package that needs the server must ask for its own version exactly, as in "pdm-server (=
    // 1.2-1)", so that it is not installed beside a server of another version.
    if (dependencies.contains(QStringLiteral("pdm-server")))
        EXPECT_TRUE(
            field(row.name, "Depends").contains(QStringLiteral("pdm-server (= %1)").arg(changelogVersion())));
}

// Each program is linked with relro and bind-now and compiled with the stack protector and
// FORTIFY_SOURCE, which shows in the checked variants of the C library's functions it calls.
TEST_P(DebianPackageTest, ItsProgramsAreHardened)
{
    const QString files = unpack("files");
    for (const QString &program : GetParam().programs) {
        SCOPED_TRACE(program.toStdString());
        const QString path = QDir(files).filePath(QStringLiteral("usr/bin/") + program);
        const ToolRun headers = run(QStringLiteral("readelf"),
                                    {QStringLiteral("--program-headers"), QStringLiteral("--dynamic"), path});
        ASSERT_EQ(headers.exitCode, 0) << headers.err.toStdString();
        EXPECT_TRUE(headers.out.contains(QStringLiteral("GNU_RELRO")));
        // The linker may record bind-now as an entry of its own or as NOW among the flags, so
        // either is accepted. The dot does not match a line break, so FLAGS and NOW must stand on
        // one line.
        EXPECT_TRUE(headers.out.contains(QRegularExpression(QStringLiteral("FLAGS.*\\bNOW\\b|BIND_NOW"))));
        // Without --wide readelf may cut long symbol names short, and the searches below need them
        // whole.
        const ToolRun symbols =
            run(QStringLiteral("readelf"), {QStringLiteral("--dyn-syms"), QStringLiteral("--wide"), path});
        EXPECT_TRUE(symbols.out.contains(QStringLiteral("__stack_chk_fail")));
        EXPECT_TRUE(symbols.out.contains(QRegularExpression(QStringLiteral("__\\w+_chk@"))));
    }
}

// lintian finds no error and no warning; the overrides in the package name the tags that do not
// apply, each with its reason.
TEST_P(DebianPackageTest, LintianFindsNoErrorOrWarning)
{
    const QString lintian = QStandardPaths::findExecutable(QStringLiteral("lintian"));
    // GTEST_SKIP leaves the test, so a machine without lintian reports it as skipped, neither
    // passed nor failed.
    if (lintian.isEmpty())
        GTEST_SKIP()
            << "lintian is not installed (apt-get install lintian): the packages are not checked by it";
    // With --fail-on the exit code tells of warnings as well as errors, and without the display
    // limit a tag found many times is listed in full.
    const ToolRun checked =
        run(lintian, {QStringLiteral("--fail-on"), QStringLiteral("error,warning"),
                      QStringLiteral("--no-tag-display-limit"), packageFile(GetParam().name)});
    EXPECT_EQ(checked.exitCode, 0) << checked.out.toStdString() << checked.err.toStdString();
    const QStringList lines = checked.out.split(u'\n', Qt::SkipEmptyParts);
    // An error's line begins with "E: " and a warning's with "W: ". Going through the lines makes
    // each finding a failure of its own with its text.
    for (const QString &line : lines)
        EXPECT_FALSE(line.startsWith(QStringLiteral("E: ")) || line.startsWith(QStringLiteral("W: ")))
            << line.toStdString();
}

// Goes by the package and not by the program: pdm-tools has two programs but one set of these
// files.
QStringList documentsOf(const QString &package)
{
    return {QStringLiteral("usr/share/doc/%1/copyright").arg(package),
            QStringLiteral("usr/share/doc/%1/changelog.Debian.gz").arg(package),
            QStringLiteral("usr/share/lintian/overrides/") + package};
}

// For "pdm-project" these are usr/bin/pdm-project, usr/share/man/man1/pdm-project.1.gz and the
// completion file of the same name.
QStringList filesOfProgram(const QString &program)
{
    return {QStringLiteral("usr/bin/") + program, QStringLiteral("usr/share/man/man1/%1.1.gz").arg(program),
            QStringLiteral("usr/share/bash-completion/completions/") + program};
}

// The GUI libraries of Qt, which the server and the tools' programs have no window for.
const QStringList guiLibraries = {QStringLiteral("libqt6gui6"), QStringLiteral("libqt6widgets6")};

// The parts must be complete: a file newly installed by a package fails HoldsItsFilesAndNoOther
// until its row names it, unless it lies in a folder the row already names. An empty list of
// scripts means that none may be there, while an empty list of dependencies asks for no check.
INSTANTIATE_TEST_SUITE_P(
    EveryPackage, DebianPackageTest,
    ::testing::Values(
        PackageCase{
            "pdm-server",
            filesOfProgram(QStringLiteral("pdm-server")) + documentsOf(QStringLiteral("pdm-server")) +
                QStringList{QStringLiteral("usr/lib/systemd/system/pdm-server.service"),
                            QStringLiteral("etc/pdm-import/pdm-server.conf"),
                            QStringLiteral("usr/share/pdm-import/pdm-server.conf"),
                            QStringLiteral("usr/share/pdm-import/translations/"),
                            QStringLiteral("usr/share/pdm-import/templates/")},
            {QStringLiteral("conffiles"), QStringLiteral("postinst"), QStringLiteral("postrm"),
             QStringLiteral("prerm")},
            {QStringLiteral("pdm-server")},
            {QStringLiteral("libqt6sql6-sqlite"), QStringLiteral("libqt6core6"), QStringLiteral("passwd")},
            guiLibraries},
        PackageCase{"pdm-client",
                    filesOfProgram(QStringLiteral("pdm-client")) + documentsOf(QStringLiteral("pdm-client")) +
                        QStringList{QStringLiteral("usr/share/applications/pdm-client.desktop"),
                                    QStringLiteral("usr/share/icons/hicolor/scalable/apps/pdm-client.svg"),
                                    QStringLiteral("usr/share/pdm-import/help/")},
                    {},
                    {QStringLiteral("pdm-client")},
                    {QStringLiteral("pdm-server"), QStringLiteral("libqt6widgets6"),
                     QStringLiteral("qt6-qpa-plugins"), QStringLiteral("libqt6svg6"),
                     QStringLiteral("qt6-translations-l10n")},
                    {}},
        PackageCase{"pdm-tools",
                    filesOfProgram(QStringLiteral("pdm-project")) +
                        filesOfProgram(QStringLiteral("pdm-automation")) +
                        documentsOf(QStringLiteral("pdm-tools")),
                    {},
                    {QStringLiteral("pdm-project"), QStringLiteral("pdm-automation")},
                    {QStringLiteral("pdm-server"), QStringLiteral("libqt6core6")},
                    {QStringLiteral("qt6-qpa-plugins")}}));

} // namespace

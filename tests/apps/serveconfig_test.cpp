/*
 * Checks how the serve command reads a configuration file given with --config. The refusal tests
 * write a faulty file, start serve and compare the first line it reports. The override test uses
 * the same means to see which value won: the database it names does not exist, so the complaint
 * repeats the chosen name. The last two tests let serve start on a real database and look at the
 * address it reports.
 */
#include "serveprocess.h"

namespace {

using ServeConfigTest = ServeProcessTest;

struct BadFile
{
    const char *what;
    QByteArray content;
    // What follows "FILE:" in the refusal.
    const char *refusal;
};

TEST_F(ServeConfigTest, RefusesABadFileNamingTheFileAndTheLine)
{
    const QList<BadFile> cases = {
        {"unknown key", "db = x\n\nbogus = 1\n", "3: unknown key \"bogus\""},
        {"no nested file", "config = other.conf\n", "1: unknown key \"config\""},
        {"no password", "password = secret\n", "1: unknown key \"password\""},
        {"not a number", "threads = many\n", "1: --threads takes a whole number from 1 to 256, not \"many\""},
        {"out of range", "# limits\nsession-timeout = 0\n",
         "2: --session-timeout takes a whole number from 1 to 31536000, not \"0\""},
        {"trailing comment", "threads = 4 # four\n",
         "1: --threads takes a whole number from 1 to 256, not \"4 # four\""},
        {"bad address", "listen = localhost\n", "1: --listen takes HOST:PORT, not \"localhost\""},
        {"bad flag value", "allow-plain-http = yes\n",
         "1: --allow-plain-http takes true or false, not \"yes\""},
        {"duplicate key", "threads = 4\n# again\nthreads = 8\n",
         "3: \"threads\" is given again (first on line 1)"},
        {"no equals sign", "threads 4\n", "1: expected \"key = value\", not \"threads 4\""},
        {"no key", " = 4\n", "1: the key before \"=\" is missing"},
        {"no value", "db = x\ncert =\n", "2: \"cert\" has no value"},
        {"too long a line", "db = x\n# " + QByteArray(4095, 'x') + "\n", "2: the line is longer than 4 KiB"},
        {"not UTF-8", "db = caf\xe9.sqlite\n", "1: the line is not UTF-8"},
    };
    for (const BadFile &c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = write(c.content);
        // The expected text starts with the line number, giving for example "FILE:3: unknown key".
        // Values out of range are worded with the name of the flag, not of the key.
        EXPECT_EQ(firstLine({QStringLiteral("--config"), file}), file + u':' + QString::fromUtf8(c.refusal));
    }
}

TEST_F(ServeConfigTest, RefusesAFileItCannotReadOrThatIsTooLarge)
{
    // Problems with the file as a whole are reported without a line number.
    const QString missing = path(QStringLiteral("missing.conf"));
    EXPECT_EQ(firstLine({QStringLiteral("--config"), missing}),
              missing + QStringLiteral(": cannot be read: No such file or directory"));
    EXPECT_EQ(firstLine({QStringLiteral("--config"), path(QStringLiteral("."))}),
              path(QStringLiteral(".")) + QStringLiteral(": is a directory, not a configuration file"));

    QByteArray large;
    // Adds lines of 1003 bytes until the size passes 65536, which takes 66 of them, 66198 bytes in
    // all. Each line is far below the 4 KiB limit, so the size of the file is the one thing to
    // refuse.
    while (large.size() <= 64 * 1024)
        large += "# " + QByteArray(1000, 'x') + '\n';
    const QString file = write(large);
    EXPECT_EQ(firstLine({QStringLiteral("--config"), file}),
              file + QStringLiteral(": is larger than 64 KiB"));
    // The file is too large as well, but the repeated option is what gets reported.
    EXPECT_EQ(firstLine({QStringLiteral("--config"), file, QStringLiteral("--config"), file}),
              QStringLiteral("--config is given more than once"));
}

struct Override
{
    const char *what;
    QByteArray content;
    // Arguments placed before and after --config, to show that their order does not decide which
    // value wins.
    QStringList before;
    QStringList after;
    // The database serve looked for, so the one that won.
    const char *database;
};

// A file of exactly `size` bytes naming the database "at-the-limit.sqlite", filled up with
// comment lines.
QByteArray fileOfSize(qsizetype size)
{
    // This line takes 25 bytes, so the size asked for must be larger than that.
    QByteArray content = "db = at-the-limit.sqlite\n";
    // Adds lines of 1000 bytes while more than 1000 are still open, so that at least one byte is
    // left for the "#" below. For 65536 that makes 65 lines and 65025 bytes.
    while (content.size() + 1000 < size)
        content += "# " + QByteArray(997, 'x') + '\n';
    // The last comment fills the rest without a line break: for 65536 it is "#" and 510 times "x".
    return content + "#" + QByteArray(size - content.size() - 1, 'x');
}

// Every case names databases that do not exist, so serve stops at the check of the database it
// ended up with: the file's value, or the flag's that overrides it.
TEST_F(ServeConfigTest, TakesTheFilesValuesAndLetsTheCommandLineOverrideThem)
{
    const QStringList fromFlag = {QStringLiteral("--db"), QStringLiteral("from-flag.sqlite")};
    // These sit right at what is accepted: a comment line of 2 + 4094 = 4096 bytes, a file of
    // 65536 bytes, a byte order mark and CRLF line ends. Blanks around a value are dropped and
    // those inside it kept, and the first "=" ends the key, so "a=b#c.sqlite" arrives whole.
    const QList<Override> cases = {
        {"plain", "db = from-file.sqlite\n", {}, {}, "from-file.sqlite"},
        {"blanks, comments, CRLF and a BOM",
         "\xef\xbb\xbf# the server\r\n\r\n   db   =   from file.sqlite  \r\n\t# threads = 4\r\nthreads=8\r\n",
         {},
         {},
         "from file.sqlite"},
        {"a value holding = and #", "db = a=b#c.sqlite\n", {}, {}, "a=b#c.sqlite"},
        {"a line of exactly 4 KiB",
         "db = from-file.sqlite\n# " + QByteArray(4094, 'x') + '\n',
         {},
         {},
         "from-file.sqlite"},
        {"a file of exactly 64 KiB", fileOfSize(64 * 1024), {}, {}, "at-the-limit.sqlite"},
        {"flag after the file", "db = from-file.sqlite\n", {}, fromFlag, "from-flag.sqlite"},
        {"flag before the file", "db = from-file.sqlite\n", fromFlag, {}, "from-flag.sqlite"},
    };
    for (const Override &c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = write(c.content);
        EXPECT_EQ(firstLine(c.before + QStringList{QStringLiteral("--config"), file} + c.after),
                  QStringLiteral("there is no database \"%1\"; create it with init")
                      .arg(QString::fromUtf8(c.database)));
    }

    // A flag overrides a value, not a mistake: the file's is still refused.
    const QString file = write("threads = 0\n");
    EXPECT_EQ(firstLine({QStringLiteral("--config"), file, QStringLiteral("--threads"), QStringLiteral("4")}),
              file + QStringLiteral(":1: --threads takes a whole number from 1 to 256, not \"0\""));
}

TEST_F(ServeConfigTest, ServesWithTheFilesOptionsAndStopsCleanlyOnSigterm)
{
    const QString database = newDatabase();
    const QString file = write("db = " + database.toUtf8() +
                               "\nlisten = 127.0.0.2:0\nthreads = 2\n"
                               "session-timeout = 60\nallow-plain-http = false\n");
    EXPECT_TRUE(
        servedAddress({QStringLiteral("--config"), file}).startsWith(QStringLiteral("http://127.0.0.2:")));
    EXPECT_TRUE(servedAddress({QStringLiteral("--config"), file, QStringLiteral("--listen"),
                               QStringLiteral("127.0.0.1:0")})
                    .startsWith(QStringLiteral("http://127.0.0.1:")));
}

TEST_F(ServeConfigTest, TheShippedExampleIsAcceptedAsItIs)
{
    const QString database = newDatabase();
    // The flags replace the database and the address of the example, so the test needs neither to
    // exist on this machine. Its other settings are taken as they stand.
    const QString address = servedAddress(
        {QStringLiteral("--config"), QStringLiteral(PDM_EXAMPLE_SERVER_CONFIG), QStringLiteral("--db"),
         database, QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")});
    EXPECT_TRUE(address.startsWith(QStringLiteral("http://127.0.0.1:"))) << address.toStdString();
}

} // namespace

/*
 * Turns a configuration file into a list of entries in file order, each with the line it came
 * from. The whole file is read within a size limit first, then split and checked line by line. The
 * first fault throws ConfigError, so a caller gets either the complete list or nothing.
 */
#include "configfile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

namespace pdmserver {

namespace {

constexpr qint64 maxFileBytes = 64 * 1024;
constexpr qsizetype maxLineBytes = 4 * 1024;

QByteArray readBounded(const QString &path)
{
    if (QFileInfo(path).isDir())
        throw ConfigError{QStringLiteral("%1: is a directory, not a configuration file").arg(path)};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ConfigError{QStringLiteral("%1: cannot be read: %2").arg(path, file.errorString())};
    // One byte more than the limit is requested so that an oversized file shows itself without
    // being read whole: 65536 bytes pass, 65537 are refused.
    const QByteArray content = file.read(maxFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        throw ConfigError{QStringLiteral("%1: cannot be read: %2").arg(path, file.errorString())};
    if (content.size() > maxFileBytes)
        throw ConfigError{QStringLiteral("%1: is larger than %2 KiB").arg(path).arg(maxFileBytes / 1024)};
    return content;
}

} // namespace

QString configErrorAt(const QString &path, int line, const QString &text)
{
    return QStringLiteral("%1:%2: %3").arg(path).arg(line).arg(text);
}

QList<ConfigEntry> readConfigFile(const QString &path)
{
    // A final newline yields one more empty element, which is skipped below like a blank line. An
    // empty file gives an empty list.
    const QList<QByteArray> lines = readBounded(path).split('\n');
    QList<ConfigEntry> entries;
    QHash<QString, int> lineOfKey;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int number = int(i + 1);
        const auto refuse = [&](const QString &text) {
            throw ConfigError{configErrorAt(path, number, text)};
        };
        QByteArray bytes = lines.at(i);
        // The carriage return of a CRLF file goes before the length check, so it does not count
        // towards the 4096 bytes.
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        if (bytes.size() > maxLineBytes)
            refuse(QStringLiteral("the line is longer than %1 KiB").arg(maxLineBytes / 1024));
        // A new decoder for every line keeps an encoding error tied to the line number reported
        // with it.
        QStringDecoder decoder(QStringConverter::Utf8);
        const QString text = decoder.decode(bytes);
        if (decoder.hasError())
            refuse(QStringLiteral("the line is not UTF-8"));
        const QString line = text.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // The first "=" divides the line, so a value may contain more of them: "url = a=b" gives
        // the key "url" and the value "a=b".
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            refuse(QStringLiteral("expected \"key = value\", not \"%1\"").arg(line.left(64)));
        ConfigEntry entry{number, line.left(equals).trimmed(), line.mid(equals + 1).trimmed()};
        if (entry.key.isEmpty())
            refuse(QStringLiteral("the key before \"=\" is missing"));
        if (entry.value.isEmpty())
            refuse(QStringLiteral("\"%1\" has no value").arg(entry.key.left(64)));
        // Keys are compared exactly, case included, after trimming. The hash keeps the line of the
        // first use for the message.
        if (const auto first = lineOfKey.constFind(entry.key); first != lineOfKey.constEnd())
            refuse(QStringLiteral("\"%1\" is given again (first on line %2)")
                       .arg(entry.key.left(64))
                       .arg(*first));
        lineOfKey.insert(entry.key, number);
        entries.append(entry);
    }
    return entries;
}

} // namespace pdmserver

#pragma once

#include <QList>
#include <QString>

namespace pdmserver {

// One "key = value" line of a configuration file.
struct ConfigEntry
{
    int line = 0;
    QString key;
    QString value;
};

// Why a configuration file was refused, naming the file and, where there is one, the line.
struct ConfigError
{
    QString text;
};

// Reads a configuration file of "key = value" lines: UTF-8, at most 64 KiB, each line at most
// 4 KiB. Blank lines and lines whose first non-blank character is "#" are skipped, and the
// blanks around a key and its value are dropped (a "#" after a value is part of the value). A
// line without "=", an empty key or value and a key given twice are refused with ConfigError.
// Which keys and values mean something is for the caller to judge (see configErrorAt).
QList<ConfigEntry> readConfigFile(const QString &path);

// "FILE:LINE: text", the form of every complaint about a line of a configuration file.
QString configErrorAt(const QString &path, int line, const QString &text);

} // namespace pdmserver

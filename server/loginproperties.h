#pragma once

#include <QString>

namespace server {

// The login property string that callers pass first to every server call: entries
// "Name=value" separated by ";"; a value that begins with "{" runs to the next "}" (so it may
// hold ";"); blanks around names and values are ignored and names compare without regard to
// letter case. An entry without "=" runs into the name of the next one.

// The value of the first entry called name, or "" when there is none.
QString loginPropertyValue(const QString &properties, const QString &name);

// One entry, "Name=value", with the value in braces when it holds ";" or begins with "{" (after
// any blanks).
// Blanks at either end of the value are lost on reading. A value that would need braces and
// holds "}" cannot be written and raises error 5.
QString loginPropertyEntry(const QString &name, const QString &value);

// The login property string of a session, as hosts publish it:
// "Language=<language>;UserName=<user>;UserID=<id>;Session={<token>}".
QString loginPropertyString(const QString &language, const QString &userName, qint32 userId,
                            const QString &token);

} // namespace server

#pragma once

#include "automation/variant.h"
#include "host/hostoptions.h"

#include <QStringList>

#include <functional>

// What the commands that log in share: telling the user, in the user's language, and the login.
namespace pdmproject {

// The text in the user's language with the arguments put in; the Chinese text when the
// translation cannot be formatted.
QString localized(const QString &text, const QList<automation::Variant> &arguments = {});

// One line on standard error, after the program's name.
void tell(const QString &line);

// Logs in as the host options ask and runs the work with the login property string, answering
// the work's exit code. A failure is told in the user's language and ends with exit code 1;
// options that cannot be read end with 2.
int withLogin(const QStringList &options, const std::function<int(const QString &login)> &work);

} // namespace pdmproject

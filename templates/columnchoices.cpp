/*
 * Reduces header names to distinct choices in two passes, ignoring case before trimming.
 */
#include "columnchoices.h"

namespace templates {

QStringList columnChoices(const QStringList &headerNames)
{
    QStringList fields;
    for (const QString &name : headerNames) {
        if (!fields.contains(name, Qt::CaseInsensitive))
            fields.append(name);
    }
    QStringList choices;
    for (const QString &field : fields) {
        const QString trimmed = field.trimmed();
        // Case counts here: "Name" and " name" both survive, as "Name" and "name".
        if (!choices.contains(trimmed))
            choices.append(trimmed);
    }
    return choices;
}

} // namespace templates

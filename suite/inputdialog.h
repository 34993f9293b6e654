#pragma once

#include "automation/object.h"

namespace suite {

// The platform's input dialog ("Platform.InputDialog"): Show(title, label, prompt[, default
// text[, maximum length]]) shows a modal prompt over the active window and answers the text
// entered, or "" when it is cancelled. An empty title means messageTitle(). The text is at most
// the maximum length in UTF-16 code units; 0 or less means the line edit's own bound,
// lengthBound.
class InputDialog : public automation::Dispatchable<InputDialog>
{
public:
    static constexpr auto progId = u"Platform.InputDialog";
    static constexpr qint32 lengthBound = 32767;

    static const automation::MemberTable<InputDialog> &members();

    QString typeName() const override { return QStringLiteral("InputDialog"); }

    static QString show(const QString &title, const QString &label, const QString &prompt,
                        const QString &defaultText, qint32 maxLength);

    // The text cut to the limit, never ending in half of a surrogate pair.
    static QString fitted(const QString &text, qint32 limit);
};

} // namespace suite

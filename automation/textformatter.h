#pragma once

#include "object.h"

namespace automation {

// Replaces "%1" to "%9" by arguments 0 to 8 converted to text (Empty and Null give "").
// A placeholder without an argument stays as it is; "%10" is argument 0 followed by "0".
QString formatText(const QString &text, const QList<Variant> &arguments);

// The platform's text formatter ("Platform.TextFormatter"); its one member,
// Format(text, arguments...), takes the arguments after the text.
class TextFormatter : public Dispatchable<TextFormatter>
{
public:
    static constexpr auto progId = u"Platform.TextFormatter";
    static const MemberTable<TextFormatter> &members();

    QString typeName() const override { return QStringLiteral("TextFormatter"); }
};

} // namespace automation

#include "textformatter.h"

#include "conversions.h"

namespace automation {

QString formatText(const QString &text, const QList<Variant> &arguments)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'%' && i + 1 < text.size()) {
            const int digit = text.at(i + 1).digitValue();
            if (digit >= 1 && digit <= 9 && digit <= arguments.size()) {
                const Variant &argument = arguments.at(digit - 1);
                if (!argument.isNull())
                    result += CStr(argument);
                ++i;
                continue;
            }
        }
        result += c;
    }
    return result;
}

const MemberTable<TextFormatter> &TextFormatter::members()
{
    static const MemberTable<TextFormatter> table = [] {
        MemberTable<TextFormatter> t;
        t.method(QStringLiteral("Format"), 1, 10, [](TextFormatter &, Arguments &args) {
            return Variant(formatText(CStr(args.at(0)), args.mid(1)));
        });
        t.defaultMember(QStringLiteral("Format"));
        return t;
    }();
    return table;
}

} // namespace automation

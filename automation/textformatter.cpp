/*
 * Fills numbered placeholders in one pass and offers this as a member callable by name. Inserted
 * text is not scanned again, so an argument containing "%1" stays literal.
 */
#include "textformatter.h"

#include "conversions.h"

namespace automation {

QString formatText(const QString &text, const QList<Variant> &arguments)
{
    QString result;
    result.reserve(text.size());
    // The text between placeholders is copied a run at a time.
    qsizetype copied = 0;
    for (qsizetype i = text.indexOf(u'%'); i >= 0 && i + 1 < text.size(); i = text.indexOf(u'%', i + 1)) {
        const int digit = text.at(i + 1).digitValue();
        // Leaving copied alone lets the skipped text go out with the next run. In "%%1" the first
        // sign is skipped and the second still matches.
        if (digit < 1 || digit > 9 || digit > arguments.size())
            continue;
        result += QStringView(text).sliced(copied, i - copied);
        const Variant &argument = arguments.at(digit - 1);
        if (!argument.isNull())
            result += CStr(argument);
        copied = i + 2;
        // Steps over the digit: in "a%1b" the next search starts at 3.
        ++i;
    }
    result += QStringView(text).sliced(copied);
    return result;
}

const MemberTable<TextFormatter> &TextFormatter::members()
{
    static const MemberTable<TextFormatter> table = [] {
        MemberTable<TextFormatter> t;
        // The text plus up to nine arguments; mid(1) drops the text, so "%1" means the second call
        // argument.
        t.method(QStringLiteral("Format"), 1, 10, [](TextFormatter &, Arguments &args) {
            return Variant(formatText(CStr(args.at(0)), args.mid(1)));
        });
        t.defaultMember(QStringLiteral("Format"));
        return t;
    }();
    return table;
}

} // namespace automation

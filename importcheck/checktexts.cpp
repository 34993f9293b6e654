/*
 * Gathers the texts a check can show and translates them up front, so that formatting a message
 * later needs only a lookup.
 */
#include "checktexts.h"

#include "automation/textformatter.h"
#include "fault.h"

namespace importcheck {

QStringList texts::all()
{
    // A text added to the header has to be listed here too, or prepareLocalizer() never translates
    // it and it appears in Chinese.
    QStringList list = {
        TextTooLong,        ReasonsCaption,     ItemsUnchecked,    MissingColumn,   CannotWrite,
        DuplicateKey,       CodesUnchecked,     UnknownChild,      DecimalTooLarge, AboveRange,
        BelowRangeIncluded, BelowRange,         IntegerOutOfRange, RequiredUnfed,   RequiredEmpty,
        RequiredColumn,     AmbiguousName,      NotBoolean,        NotDate,         NotWholeNumber,
        NotNumber,          UnknownCodeNearest, UnknownCode,       Cycle,           ResolvedByName,
        ListSeparator,      ReasonAtColumn,
    };
    for (int cause = 0; cause < CauseCount; ++cause)
        list.append(causeCaption(Cause(cause)));
    return list;
}

Localizer prepareLocalizer(const std::function<QString(const QString &)> &translate)
{
    QHash<QString, QString> translated;
    for (const QString &text : texts::all())
        translated.insert(text, translate(text));
    // The table is captured by value, so the localizer does not depend on this function's locals
    // or on `translate`.
    return [translated](const QString &text, const QList<automation::Variant> &arguments) {
        return automation::formatText(translated.value(text, text), arguments);
    };
}

} // namespace importcheck

/*
 * Turns the Report of a check into one QJsonObject and keeps nothing between calls. reportJson
 * builds two parts of its own first, the table of causes and the list of findings, and then puts
 * them beside the summary. Its total of faults comes from faultCount, which decides by isWarning
 * just as the "warning" entries do, so the numbers agree with each other.
 */
#include "reportjson.h"

#include <QJsonArray>

namespace importcheck {

namespace {

// The text is evaluated before the choice is made: columnLetter is called even for column -1 and
// its result is then dropped.
QJsonValue textOrNull(bool present, const QString &text)
{
    return present ? QJsonValue(text) : QJsonValue(QJsonValue::Null);
}

QJsonObject faultJson(const Fault &fault)
{
    // Column and field count from 0, so 0 is a real position and only a negative number stands for
    // none.
    const bool hasColumn = fault.column >= 0;
    const bool hasField = fault.field >= 0;
    return {
        {QStringLiteral("row"), fault.row},
        {QStringLiteral("column"), hasColumn ? QJsonValue(fault.column) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("columnLetter"), textOrNull(hasColumn, columnLetter(fault.column))},
        {QStringLiteral("columnName"), textOrNull(hasColumn, fault.columnName)},
        {QStringLiteral("field"), hasField ? QJsonValue(fault.field) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("fieldCaption"), textOrNull(hasField, fault.fieldCaption)},
        {QStringLiteral("fieldKey"), textOrNull(hasField, fault.fieldKey)},
        {QStringLiteral("cause"), causeName(fault.cause)},
        {QStringLiteral("warning"), isWarning(fault.cause)},
        {QStringLiteral("text"), fault.text},
        {QStringLiteral("code"), textOrNull(!fault.code.isEmpty(), fault.code)},
    };
}

} // namespace

qint64 faultCount(const Summary &summary)
{
    // Added up from the counts by cause, because the listed faults can be fewer than those found
    // (see faultsNotListed).
    qint64 faults = 0;
    for (int cause = 0; cause < CauseCount; ++cause) {
        if (!isWarning(Cause(cause)))
            faults += summary.byCause[size_t(cause)];
    }
    return faults;
}

QJsonObject reportJson(const Report &report, const Localizer &localize)
{
    const Summary &summary = report.summary;
    QJsonObject byCause;
    // Causes with a count of 0 are inserted too, so a reader finds the same keys in each report.
    for (int index = 0; index < CauseCount; ++index) {
        const Cause cause = Cause(index);
        byCause.insert(causeName(cause), QJsonObject{
                                             {QStringLiteral("count"), summary.byCause[size_t(index)]},
                                             {QStringLiteral("caption"), localize(causeCaption(cause), {})},
                                             {QStringLiteral("warning"), isWarning(cause)},
                                         });
    }
    QJsonArray faults;
    for (const Fault &fault : report.faults)
        faults.append(faultJson(fault));
    return {
        {QStringLiteral("summary"),
         QJsonObject{
             {QStringLiteral("rowsRead"), summary.rowsRead},
             {QStringLiteral("rowsWithoutFault"), summary.rowsWithoutFault},
             {QStringLiteral("rowsWithFaults"), summary.rowsWithFaults},
             {QStringLiteral("faults"), faultCount(summary)},
             {QStringLiteral("warnings"), summary.warnings},
             {QStringLiteral("cancelled"), report.cancelled},
         }},
        {QStringLiteral("byCause"), byCause},
        {QStringLiteral("faults"), faults},
        {QStringLiteral("faultsNotListed"), report.faultsNotListed},
    };
}

} // namespace importcheck

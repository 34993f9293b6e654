/*
 * Builds the text form of a finished check report: the totals, the count of each cause that
 * occurred, then the detail lines, errors before warnings. reportText sets the order, and
 * findingsText runs once for each kind, with faultLine wording a single finding. The Chinese
 * literals go through localized() before they reach the reader.
 */
#include "checkreporttext.h"

#include "commandsupport.h"
#include "importcheck/reportjson.h"

namespace pdmproject {

using importcheck::Fault;

namespace {

QString countLine(const QString &text, qint64 count)
{
    return localized(text, {QString::number(count)}) + u'\n';
}

// Where the finding is and what it says: "row 3, column B (名称), field 物料名称: ...".
QString faultLine(const Fault &fault)
{
    // A row of 0 or less means the finding concerns the file as a whole.
    QStringList place;
    place.append(fault.row > 0 ? localized(QStringLiteral("第 %1 行"), {fault.row})
                               : localized(QStringLiteral("整个文件")));
    // Column and field count from 0, so a negative number is what marks them as absent.
    if (fault.column >= 0)
        place.append(localized(QStringLiteral("%1 列（%2）"),
                               {importcheck::columnLetter(fault.column), fault.columnName}));
    if (fault.field >= 0)
        place.append(localized(QStringLiteral("字段“%1”"), {fault.fieldCaption}));
    return QStringLiteral("  ") +
           localized(QStringLiteral("%1：%2"), {place.join(localized(QStringLiteral("，"))), fault.text}) +
           u'\n';
}

// The first listed findings that are warnings, or that are not, under their heading.
QString findingsText(const importcheck::Report &report, bool warnings, qint64 total)
{
    if (total == 0)
        return {};
    QString text = localized(warnings ? QStringLiteral("警告明细：") : QStringLiteral("错误明细：")) + u'\n';
    qint64 listed = 0;
    for (const Fault &fault : report.faults) {
        if (importcheck::isWarning(fault.cause) != warnings)
            continue;
        // The cap holds for each kind separately, as findings of the other kind are skipped before
        // they are counted.
        if (listed == listedInText)
            break;
        text += faultLine(fault);
        ++listed;
    }
    // The total comes from the summary and not from the list: with 57 errors and 20 printed, the
    // line names 37 more.
    if (listed < total)
        text += QStringLiteral("  ") + countLine(warnings ? QStringLiteral("另有 %1 个警告未列出。")
                                                          : QStringLiteral("另有 %1 个错误未列出。"),
                                                 total - listed);
    return text;
}

} // namespace

QString reportText(const importcheck::Report &report)
{
    const importcheck::Summary &summary = report.summary;
    QString text = countLine(QStringLiteral("读取行数：%1"), summary.rowsRead) +
                   countLine(QStringLiteral("无错误行数：%1"), summary.rowsWithoutFault) +
                   countLine(QStringLiteral("有错误行数：%1"), summary.rowsWithFaults) +
                   countLine(QStringLiteral("警告数：%1"), summary.warnings);
    // Gathered apart from the text so that the heading appears only when some cause has a count.
    QString causes;
    for (int cause = 0; cause < importcheck::CauseCount; ++cause) {
        if (const qint64 count = summary.byCause[size_t(cause)])
            causes += QStringLiteral("  ") +
                      localized(QStringLiteral("%1：%2"),
                                {localized(importcheck::causeCaption(importcheck::Cause(cause))),
                                 QString::number(count)}) +
                      u'\n';
    }
    if (!causes.isEmpty())
        text += localized(QStringLiteral("按原因：")) + u'\n' + causes;
    return text + findingsText(report, false, importcheck::faultCount(summary)) +
           findingsText(report, true, summary.warnings);
}

} // namespace pdmproject

/*
 * Runs a checked file through checkFile a second time and sorts its rows as they come: rejected
 * rows go to a RejectedRowsWriter, the others to a RecordsFile, if their paths are given. Both
 * outputs are completed only after the whole read has ended without being cancelled.
 */
#include "rowexport.h"

#include "automation/automationerror.h"
#include "checktexts.h"
#include "rejectedrowswriter.h"
#include "templates/templatereader.h"
#include "valuerules.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <optional>

namespace importcheck {

namespace {

// The records of the accepted rows, one JSON object a line.
class RecordsFile
{
public:
    // Keeps a reference to the setup, which must outlive this object. The rules are worked out
    // once, in the order of the fields, so that add() can use one index for values, fields and
    // rules.
    RecordsFile(const QString &path, const CheckSetup &setup) : m_file(path), m_setup(setup)
    {
        for (const CheckField &field : setup.fields)
            m_rules.append(valueRuleOf(field));
        if (!m_file.open(QIODevice::WriteOnly))
            fail();
    }

    void add(const CheckedRow &row)
    {
        QJsonObject record;
        for (qsizetype f = 0; f < row.values.size(); ++f) {
            const FieldValue &value = row.values.at(f);
            const CheckField &field = m_setup.fields.at(f);
            // A field fed by neither a column nor a default is left out of the record, while a
            // blank cell of a mapped column is written as null.
            if (value.column < 0 && field.defaultValue.trimmed().isEmpty())
                continue;
            record.insert(field.key, jsonValue(m_rules.at(f), value.text));
        }
        // The result is not looked at here: QSaveFile remembers a failed write and commit() then
        // returns false.
        m_file.write(QJsonDocument(record).toJson(QJsonDocument::Compact));
        m_file.write("\n", 1);
    }

    void commit()
    {
        if (!m_file.commit())
            fail();
    }

private:
    static QJsonValue jsonValue(const ValueRule &rule, const QString &text)
    {
        if (text.isEmpty())
            return QJsonValue::Null;
        switch (rule.kind) {
        case ValueRule::Kind::Integer:
        case ValueRule::Kind::Decimal:
        case ValueRule::Kind::Boolean:
            // A yes/no value is a number too: "1" becomes 1, not true. A text that gives no number
            // is written as a string.
            if (const std::optional<double> number = numberOf(text))
                return *number;
            break;
        default:
            break;
        }
        return text;
    }

    [[noreturn]] void fail() const
    {
        throw automation::AutomationError(
            automation::error::GenericFailure,
            m_setup.localize(texts::CannotWrite, {m_file.fileName(), m_file.errorString()}),
            QStringLiteral("importcheck"));
    }

    // Writes beside the target and replaces it on commit(); destroyed before that, it leaves the
    // earlier file untouched.
    QSaveFile m_file;
    const CheckSetup &m_setup;
    QList<ValueRule> m_rules;
};

QString reasonsOf(const CheckedRow &row, const Localizer &localize)
{
    QStringList lines;
    // Warnings are listed along with the faults that reject the row.
    for (const Fault &fault : row.faults)
        lines.append(fault.column >= 0
                         ? localize(texts::ReasonAtColumn, {columnLetter(fault.column), fault.text})
                         : fault.text);
    return lines.join(u'\n');
}

QStringList rejectedCells(const CheckedRow &row, bool applyResolvedNames)
{
    QStringList cells = row.cells;
    if (!applyResolvedNames)
        return cells;
    for (const Fault &fault : row.faults) {
        // Skips names that came from a default, which have column -1, and columns beyond the end
        // of a short row.
        if (fault.cause == Cause::ResolvedByName && fault.column >= 0 && fault.column < cells.size())
            cells[fault.column] = fault.code;
    }
    return cells;
}

} // namespace

ExportCounts exportRows(const QString &path, const QString &sheet, const CheckSetup &setup,
                        const Report &report, const ExportTargets &targets, const CheckOptions &options)
{
    ExportCounts counts;
    std::optional<RejectedRowsWriter> rejected;
    if (!targets.rejectedRowsPath.isEmpty())
        rejected.emplace(targets.rejectedRowsPath, sheet, templates::headerNames(path, sheet),
                         setup.localize(texts::ReasonsCaption, {}));
    std::optional<RecordsFile> records;
    if (!targets.recordsPath.isEmpty())
        records.emplace(targets.recordsPath, setup);
    CheckOptions pass = options;
    pass.previous = &report;
    pass.checkedRow = [&](const CheckedRow &row) {
        if (row.rejected()) {
            if (rejected) {
                rejected->addRow(rejectedCells(row, targets.applyResolvedNames),
                                 reasonsOf(row, setup.localize));
                ++counts.rejectedRows;
            }
        } else if (records) {
            records->add(row);
            ++counts.records;
        }
        // The caller's own visitor still sees each row, after it was handed to the writers.
        if (options.checkedRow)
            options.checkedRow(row);
    };
    counts.completed = !checkFile(path, sheet, setup, pass).cancelled;
    // Leaves the writers unfinished. The counts then hold the rows handed over so far, not rows in
    // a file.
    if (!counts.completed)
        return counts;
    // If this raises, the records are not committed either.
    if (rejected)
        rejected->finish();
    if (records)
        records->commit();
    return counts;
}

} // namespace importcheck

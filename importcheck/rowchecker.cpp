/*
 * Takes the rows of a sheet one at a time, works out the value the import gets for each field and
 * collects the faults on the way. The constructor matches fields with columns, code tables and key
 * fields once; check() then sends each field through checkValue, which hands codes on to
 * checkCode, and afterwards compares the import key and records the BOM link from the values just
 * filled in. Keys, links and remembered matches build up from row to row, so a checker belongs to
 * one pass over one file, and finish() comes after the last row.
 */
#include "rowchecker.h"

#include "automation/textformatter.h"
#include "bomstructure.h"
#include "checktexts.h"
#include "fingerprints.h"
#include "mappingrules.h"
#include "valuerules.h"

#include <QHash>

#include <optional>

namespace importcheck {

using automation::Variant;

namespace {

// Lookups of names and unknown codes remembered per field: the values of a column repeat, and
// the nearest codes of an unknown one take edit distances.
constexpr qsizetype RememberedMatches = 4096;
// A control character that cell texts hardly hold keeps the parts of a key apart: without it "A1"
// with "2" and "A" with "12" would both give "A12".
constexpr QChar KeySeparator = QChar(0x1f);

// The keys of the fields whose values, together, name what a row imports.
QStringList importKeyOf(qint32 projectType)
{
    switch (projectType) {
    case 0:
        return {QStringLiteral("FNumber")};
    case 1:
        return {QStringLiteral("FItemID"), QStringLiteral("FChildItemID")};
    case 2:
        return {QStringLiteral("FNumber"), QStringLiteral("FOperSN")};
    // No key fields for another type: checkKey then returns at once and no duplicates are
    // reported.
    default:
        return {};
    }
}

// What the constructor works out for a field so that rows need not repeat it. `codes` is not
// owned: it points into the base data, which the checker's copy of the setup keeps alive. A null
// `codes` means values are taken unchecked, and column -1 means the default feeds the field.
struct FieldPlan
{
    ValueRule rule;
    std::optional<CodeKind> codeKind;
    const CodeTable *codes = nullptr;
    int column = -1;
    Requirement requirement = Requirement::None;
};

} // namespace

QString chineseText(const QString &text, const QList<Variant> &arguments)
{
    return automation::formatText(text, arguments);
}

bool CheckedRow::rejected() const
{
    return std::any_of(faults.begin(), faults.end(),
                       [](const Fault &fault) { return !isWarning(fault.cause); });
}

class RowChecker::Private
{
public:
    Private(const CheckSetup &setup, const QStringList &header);

    Fault fault(Cause cause, int row, int column, int field, const QString &text,
                const QList<Variant> &arguments) const;
    void checkValue(CheckedRow &row, int field, const QString &value, int column);
    void checkCode(CheckedRow &row, int field, const QString &value, int column);
    void checkKey(CheckedRow &row);

    // The constructor calls fault() while it is still filling the members below, and fault() reads
    // the setup, the header and textsWanted; the first two are therefore initialised before its
    // body runs.
    CheckSetup setup;
    QStringList header;
    QList<FieldPlan> plans;
    // The columns of the plans once more, so that fieldColumns() can return a reference.
    QList<int> columns;
    QList<Fault> fileFaults;
    QList<int> keyFields;
    Fingerprints keys;
    std::optional<BomStructure> bom;
    int parentField = -1;
    int childField = -1;
    // One table per field, under the field's index, since the same text can mean different codes
    // in different fields.
    QList<QHash<QString, CodeTable::Match>> matches;
    bool textsWanted = true;
};

RowChecker::Private::Private(const CheckSetup &checkSetup, const QStringList &headerNames)
    : setup(checkSetup), header(headerNames)
{
    // Dereferenced without a test: the setup must come with base data, be it an empty BaseData as
    // by default.
    const BaseData &baseData = *setup.baseData;
    for (int f = 0; f < setup.fields.size(); ++f) {
        const CheckField &field = setup.fields.at(f);
        FieldPlan plan{valueRuleOf(field), codeKindOf(field), nullptr, -1, requirementOf(field.flags)};
        if (plan.codeKind)
            plan.codes = baseData.codes(*plan.codeKind);
        // Reported once for the file, not for each row: checkCode takes the values of such a field
        // as they are.
        if (plan.rule.kind == ValueRule::Kind::Code && !plan.codes)
            fileFaults.append(fault(Cause::CodesUnchecked, 0, -1, f, texts::CodesUnchecked, {field.caption}));
        const QString mapping = field.mapping.trimmed();
        if (!mapping.isEmpty()) {
            // The loop ends at the first match, so of two columns with the same name the left one
            // feeds the field.
            for (int c = 0; c < header.size() && plan.column < 0; ++c) {
                if (header.at(c).trimmed() == mapping)
                    plan.column = c;
            }
            // The plan keeps column -1 here, so check() goes on with the field's default in place
            // of the missing column.
            if (plan.column < 0)
                fileFaults.append(
                    fault(Cause::MissingColumn, 0, -1, f, texts::MissingColumn, {mapping, field.caption}));
        }
        plans.append(plan);
        columns.append(plan.column);
    }
    matches.resize(plans.size());
    const auto fieldOf = [&](const QString &key) {
        for (int f = 0; f < setup.fields.size(); ++f) {
            if (setup.fields.at(f).key == key)
                return f;
        }
        return -1;
    };
    for (const QString &key : importKeyOf(setup.projectType)) {
        const int field = fieldOf(key);
        // A key with a part missing is dropped whole. With FItemID alone, the second child of a
        // parent would count as a duplicate of the first.
        if (field < 0) {
            keyFields.clear();
            break;
        }
        keyFields.append(field);
    }
    if (setup.projectType == 1) {
        parentField = fieldOf(QStringLiteral("FItemID"));
        childField = fieldOf(QStringLiteral("FChildItemID"));
        if (parentField >= 0 && childField >= 0) {
            // The structure is followed even when the items are null; the fault added below tells
            // the user about that.
            bom.emplace(baseData.items());
            if (!baseData.items())
                fileFaults.append(fault(Cause::CodesUnchecked, 0, -1, childField, texts::ItemsUnchecked, {}));
        }
    }
}

Fault RowChecker::Private::fault(Cause cause, int row, int column, int field, const QString &text,
                                 const QList<Variant> &arguments) const
{
    Fault found;
    found.cause = cause;
    found.row = row;
    found.column = column;
    // value() gives an empty name for a column beyond the header, where at() would fail.
    found.columnName = column >= 0 ? header.value(column) : QString();
    found.field = field;
    if (field >= 0) {
        found.fieldCaption = setup.fields.at(field).caption;
        found.fieldKey = setup.fields.at(field).key;
    }
    // Cause, row, column and field are set either way, so rejected() and counts by cause work
    // without the texts.
    if (textsWanted)
        found.text = setup.localize(text, arguments);
    return found;
}

void RowChecker::Private::checkValue(CheckedRow &row, int field, const QString &value, int column)
{
    const FieldPlan &plan = plans.at(field);
    FieldValue &taken = row.values[field];
    // Stored as read before any check, so each early return below leaves a faulty value in place.
    taken = {value, column};
    const bool empty = value.trimmed().isEmpty();
    // A cell of blanks becomes "", which checkKey and the BOM links take as no value.
    if (empty)
        taken.text.clear();
    const QString &caption = setup.fields.at(field).caption;
    // The default of such a field is fixed: whatever it holds, only a column feeds the field.
    if (column < 0 && plan.requirement == Requirement::Column) {
        row.faults.append(
            fault(Cause::RequiredEmpty, row.row, column, field, texts::RequiredColumn, {caption}));
        return;
    }
    if (empty) {
        if (plan.requirement == Requirement::None)
            return;
        // Two texts for one cause: here the field has neither a column nor a default, below its
        // column exists but the cell is blank.
        if (column < 0 && plan.column < 0)
            row.faults.append(
                fault(Cause::RequiredEmpty, row.row, column, field, texts::RequiredUnfed, {caption}));
        else
            row.faults.append(
                fault(Cause::RequiredEmpty, row.row, column, field, texts::RequiredEmpty, {caption}));
        return;
    }
    if (plan.rule.kind == ValueRule::Kind::Code)
        return checkCode(row, field, value, column);
    // The value goes in untrimmed; on a problem the reading returns it unchanged, so the text
    // stays as read.
    const ValueReading reading = readValue(plan.rule, setup.fields.at(field).key, value);
    taken.text = reading.value;
    if (reading.problem)
        row.faults.append(fault(reading.problem->cause, row.row, column, field, reading.problem->text,
                                reading.problem->arguments));
}

void RowChecker::Private::checkCode(CheckedRow &row, int field, const QString &value, int column)
{
    const FieldPlan &plan = plans.at(field);
    FieldValue &taken = row.values[field];
    // A code (or any value when the base data is missing) is taken as it is; found without an
    // allocation, a code is not worth remembering.
    const QString trimmed = value.trimmed();
    if (!plan.codes || plan.codes->containsCode(trimmed)) {
        taken.text = trimmed;
        return;
    }
    // The key is the value with its blanks, so " Bolt" and "Bolt" are remembered separately.
    QHash<QString, CodeTable::Match> &remembered = matches[field];
    auto found = remembered.constFind(value);
    if (found == remembered.constEnd()) {
        // Emptied as a whole once 4096 values are held, which bounds the memory for a column of
        // ever new values. It must happen before the insert, as clearing ends the life of `found`
        // and of what it points to.
        if (remembered.size() >= RememberedMatches)
            remembered.clear();
        found = remembered.insert(value, plan.codes->match(value));
    }
    const CodeTable::Match &match = *found;
    const QString &caption = setup.fields.at(field).caption;
    switch (match.kind) {
    case CodeTable::Match::Kind::Code:
        taken.text = match.code;
        return;
    case CodeTable::Match::Kind::Name: {
        taken.text = match.code;
        Fault resolved = fault(Cause::ResolvedByName, row.row, column, field, texts::ResolvedByName,
                               {value.trimmed(), match.code});
        // The code also goes into the fault, from where the export of rejected rows can put it
        // into the cell.
        resolved.code = match.code;
        row.faults.append(resolved);
        return;
    }
    // No code is chosen among several: the value stays as read and the candidates are listed in
    // the text.
    case CodeTable::Match::Kind::AmbiguousName:
        row.faults.append(
            fault(Cause::AmbiguousName, row.row, column, field, texts::AmbiguousName,
                  {value, caption, match.codes.join(setup.localize(texts::ListSeparator, {}))}));
        return;
    case CodeTable::Match::Kind::Unknown:
        // The closest codes are offered only when the match brought some along.
        if (match.codes.isEmpty())
            row.faults.append(
                fault(Cause::UnknownCode, row.row, column, field, texts::UnknownCode, {value, caption}));
        else
            row.faults.append(
                fault(Cause::UnknownCode, row.row, column, field, texts::UnknownCodeNearest,
                      {value, caption, match.codes.join(setup.localize(texts::ListSeparator, {}))}));
        return;
    }
}

void RowChecker::Private::checkKey(CheckedRow &row)
{
    if (keyFields.isEmpty())
        return;
    QStringList parts;
    for (const int field : keyFields) {
        const QString &part = row.values.at(field).text;
        // A row without a complete key is not compared; an empty required field has already been
        // reported by checkValue.
        if (part.isEmpty())
            return;
        parts.append(part);
    }
    // insert() gives back the row that had the key before. If rows 2 and 5 both hold "A-1", row 5
    // gets the fault with 2 as its argument, and row 2 stays as it was.
    if (const std::optional<quint32> earlier = keys.insert(parts.join(KeySeparator), quint32(row.row))) {
        const int field = keyFields.last();
        row.faults.append(fault(Cause::DuplicateKey, row.row, row.values.at(field).column, field,
                                texts::DuplicateKey, {parts.join(QStringLiteral(" / ")), qint32(*earlier)}));
    }
}

RowChecker::RowChecker(const CheckSetup &setup, const QStringList &header)
    : d(std::make_unique<Private>(setup, header))
{}

RowChecker::~RowChecker() = default;

const QList<Fault> &RowChecker::fileFaults() const
{
    return d->fileFaults;
}

const QList<int> &RowChecker::fieldColumns() const
{
    return d->columns;
}

CheckedRow RowChecker::check(int sheetRow, const QStringList &cells)
{
    CheckedRow row;
    // The sheet's first row below the header has sheetRow 1 and is reported as row 2.
    row.row = sheetRow + 1;
    row.cells = cells;
    row.values.resize(d->plans.size());
    for (int f = 0; f < d->plans.size(); ++f) {
        const int column = d->plans.at(f).column;
        // value() reads a row shorter than the header as having blank cells at its end.
        if (column >= 0)
            d->checkValue(row, f, cells.value(column), column);
        else
            d->checkValue(row, f, d->setup.fields.at(f).defaultValue, -1);
    }
    // Only after the loop, since the key is made of the taken values: a name resolved to a code
    // counts as that code.
    d->checkKey(row);
    if (d->bom) {
        const QString &parent = row.values.at(d->parentField).text;
        const QString &child = row.values.at(d->childField).text;
        if (!parent.isEmpty() && !child.isEmpty())
            d->bom->addLink(row.row, parent, child);
    }
    return row;
}

void RowChecker::setTextsWanted(bool wanted)
{
    d->textsWanted = wanted;
}

QList<Fault> RowChecker::finish()
{
    // The findings below always carry their texts, even if the rows were checked without them. The
    // setting stays on afterwards.
    d->textsWanted = true;
    QList<Fault> faults;
    if (!d->bom)
        return faults;
    for (const BomStructure::Finding &finding : d->bom->finish()) {
        const int field = d->childField;
        faults.append(d->fault(finding.cause, finding.row, d->plans.at(field).column, field, finding.text,
                               {finding.argument}));
    }
    return faults;
}

} // namespace importcheck

#pragma once

#include "automation/variant.h"
#include "basedata.h"
#include "checkfield.h"
#include "fault.h"

#include <QStringList>

#include <functional>
#include <memory>

// One row of an export after another through a project's mapping: the values the import would
// receive and what is wrong with them. The preview and the whole-file check both run rows
// through it, so that they never disagree.
namespace importcheck {

// Puts a Chinese source text into the user's language, with %1, %2 ... replaced by the
// arguments. Must not raise.
using Localizer = std::function<QString(const QString &text, const QList<automation::Variant> &arguments)>;

// The Chinese text with its arguments put in.
QString chineseText(const QString &text, const QList<automation::Variant> &arguments);

struct CheckSetup
{
    // The project type (0 item, 1 BOM, 2 routing): it decides the import key and whether the
    // BOM structure is checked.
    qint32 projectType = 0;
    QList<CheckField> fields;
    std::shared_ptr<const BaseData> baseData = std::make_shared<BaseData>();
    Localizer localize = chineseText;
};

// The value the import receives for one field.
struct FieldValue
{
    // As the import takes it: a code (the one a name resolved to), a number as its shortest text,
    // a date as "yyyy-MM-dd" (with " HH:mm:ss" when it has a time), a yes/no as "1" or "0", any
    // other text as read; "" for none. A value found faulty is kept as read.
    QString text;
    // The 0-based template column it was read from; -1 when it is the field's default.
    int column = -1;
};

struct CheckedRow
{
    // As the spreadsheet numbers it (the header row is 1).
    int row = 0;
    // The row's cells as read, by template column.
    QStringList cells;
    // One per field, in the fields' order.
    QList<FieldValue> values;
    // The row's faults and warnings, in the fields' order (the whole-file ones after them).
    QList<Fault> faults;

    // Whether one of the faults is more than a warning: the row would be rejected.
    bool rejected() const;
};

class RowChecker
{
public:
    // The header row's column names give the columns of the mapped fields (the first column
    // whose name, without surrounding blanks, is the mapping).
    RowChecker(const CheckSetup &setup, const QStringList &header);
    ~RowChecker();
    RowChecker(const RowChecker &) = delete;
    RowChecker &operator=(const RowChecker &) = delete;

    // The faults of the file that the header shows, before any row: mapped columns it lacks,
    // base data that could not be read.
    const QList<Fault> &fileFaults() const;
    // The 0-based template column of each field, -1 for a field without one.
    const QList<int> &fieldColumns() const;

    // The row `sheetRow` (0-based; the header is 0) through the mapping. The checker remembers
    // what later rows and finish() compare with: the import keys, the BOM's links.
    CheckedRow check(int sheetRow, const QStringList &cells);
    // What only the whole file shows, after its last row: BOM cycles and children that are
    // neither items nor parents, in row order.
    QList<Fault> finish();

    // Whether check() writes the texts of the faults it finds (it does unless told otherwise): a
    // check that only counts the faults of a row spares their texts.
    void setTextsWanted(bool wanted);

private:
    class Private;
    std::unique_ptr<Private> d;
};

} // namespace importcheck

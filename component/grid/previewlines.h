#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What the import would make of the first data rows of a template sheet under a mapping,
// without widgets.
namespace R2OZAVurevuv {

// One import field as the mapping grid shows it.
struct PreviewField
{
    QString caption;
    QString key;
    QString valueType;   // FValueType
    QString sourceTable; // FSrcTableName: the field takes codes of that base data, not numbers
    qint32 flags = 0;  // FNeedSave
    QString mapping;   // the template column that feeds it; "" for none
    QString defaultValue;
    QString description; // of the default value
};

struct PreviewCell
{
    QString text;
    // A required field left empty, or a number field without base data whose value is no number
    // or out of its field's range.
    bool faulty = false;
};

// One line per data row, one cell per field, in the fields' order. A field takes the cell of
// the first header column whose name, without surrounding blanks, is its mapping (a row shorter
// than the header gives ""); a field without mapping, or whose column the header lacks, takes
// its default value, followed by " (description)" when the description is not empty.
QList<QList<PreviewCell>> previewLines(const QList<PreviewField> &fields, const QStringList &header,
                                       const QList<QStringList> &rows);

} // namespace R2OZAVurevuv

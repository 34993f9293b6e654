#pragma once

#include "automation/vector.h"

#include <QList>
#include <QString>

// The import fields of a project as the check reads them.
namespace importcheck {

// One import field: what the catalogue says of it and what the project maps onto it.
struct CheckField
{
    QString caption;      // FCaption
    QString key;          // FKey
    qint32 page = 1;      // FPage: 1 parent, 2 child
    qint32 flags = 0;     // FNeedSave
    QString valueType;    // FValueType
    QString sourceTable;  // FSrcTableName
    QString search;       // FSearch
    QString mapping;      // FMappingFieldName: the template column feeding it, "" for none
    QString defaultValue; // FDefaultValue: what the import takes when no column feeds it
};

// The fields of a field-map package, in its order; raises error 13 for an element that is no
// Dictionary.
QList<CheckField> checkFieldsOf(const automation::Vector &fieldMap);

} // namespace importcheck

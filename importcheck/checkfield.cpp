/*
 * Converts the rows of a field map, each a Dictionary, into plain CheckField records. The first
 * element of another type ends the conversion with an error, so no partial list is returned.
 */
#include "checkfield.h"

#include "automation/automationerror.h"
#include "automation/conversions.h"
#include "automation/dictionary.h"
#include "contract/projectserver.h"

namespace importcheck {

using namespace automation;
namespace row = projectserver::row;

QList<CheckField> checkFieldsOf(const Vector &fieldMap)
{
    QList<CheckField> fields;
    fields.reserve(fieldMap.count());
    for (const Variant &element : fieldMap.items()) {
        const auto fieldRow = element.objectAs<Dictionary>();
        if (!fieldRow)
            throw AutomationError::runtime(error::TypeMismatch, QStringLiteral("importcheck"));
        const auto text = [&](const QString &key) { return CStr(fieldRow->value(key, QString())); };
        // The values are assigned by position and must follow the member order of CheckField; two
        // swapped text members would still compile and silently exchange their contents.
        fields.append({text(row::FCaption), text(row::FKey), CLng(fieldRow->value(row::FPage, 1)),
                       CLng(fieldRow->value(row::FNeedSave, 0)), text(row::FValueType),
                       text(row::FSrcTableName), text(row::FSearch), text(row::FMappingFieldName),
                       text(row::FDefaultValue)});
    }
    return fields;
}

} // namespace importcheck

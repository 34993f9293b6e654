#pragma once

#include "object.h"

namespace automation {

class Recordset;
class RecordsetField;

// The 0-based position of the field `item` names: text is a field name (without regard to
// case), a number a position. Raises 3265 when the recordset has no such field.
qsizetype fieldPosition(const Recordset &recordset, const Variant &item);

// The late-bound Fields collection of a recordset.
//
// Late-bound members: Item(name or 0-based index) (default member; get gives a Field, put
// assigns the field's value on the current record), Count, Append(name, type, [size],
// [attributes]). Attributes are accepted and change nothing: every field takes Null.
class RecordsetFields : public Dispatchable<RecordsetFields>
{
public:
    static const MemberTable<RecordsetFields> &members();

    explicit RecordsetFields(std::shared_ptr<Recordset> recordset) : m_recordset(std::move(recordset)) {}

    QString typeName() const override { return QStringLiteral("Fields"); }

    // The field `item` names (see fieldPosition).
    std::shared_ptr<RecordsetField> item(const Variant &item) const;

private:
    std::shared_ptr<Recordset> m_recordset;
};

// One late-bound field of a recordset; Value reads and writes the recordset's current record
// at the time of the call.
//
// Late-bound members: Value (default member; get and put), Name, Type, DefinedSize.
class RecordsetField : public Dispatchable<RecordsetField>
{
public:
    static const MemberTable<RecordsetField> &members();

    RecordsetField(std::shared_ptr<Recordset> recordset, qsizetype position)
        : m_recordset(std::move(recordset)), m_position(position)
    {}

    QString typeName() const override { return QStringLiteral("Field"); }

private:
    std::shared_ptr<Recordset> m_recordset;
    qsizetype m_position;
};

} // namespace automation

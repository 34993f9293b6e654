/*
 * Maps late-bound field access onto the recordset's own methods. A Fields object resolves a name
 * or number to a position; reading Item wraps that position in a new Field object, while assigning
 * to Item writes to the current record at once. A Field holds just the recordset and the position,
 * so each property is looked up when it is asked for.
 */
#include "recordsetfields.h"

#include "automationerror.h"
#include "conversions.h"
#include "recordset.h"
#include "recordseterrors.h"

namespace automation {

qsizetype fieldPosition(const Recordset &recordset, const Variant &item)
{
    // Unwrapped first, so that an object used as the key counts by its default value.
    const Variant key = valueOf(item);
    qsizetype position = -1;
    if (key.isString())
        position = recordset.fieldIndex(key.string());
    else if (key.isNumeric())
        position = CLng(key);
    // A key that is neither text nor a number leaves -1 and ends here, like an unknown name. With
    // 3 fields, positions 0 to 2 pass and 3 raises.
    if (position < 0 || position >= recordset.fields().size())
        raiseRecordsetError(error::ItemNotFound);
    return position;
}

std::shared_ptr<RecordsetField> RecordsetFields::item(const Variant &item) const
{
    return std::make_shared<RecordsetField>(m_recordset, fieldPosition(*m_recordset, item));
}

const MemberTable<RecordsetFields> &RecordsetFields::members()
{
    // Built on the first call and shared by all instances afterwards, so the handlers get their
    // object as `self` and capture nothing.
    static const MemberTable<RecordsetFields> table = [] {
        MemberTable<RecordsetFields> t;
        t.property(
             QStringLiteral("Item"),
             [](RecordsetFields &self, Arguments &args) { return Variant(self.item(args.at(0))); },
             [](RecordsetFields &self, Arguments &args, const Variant &value) {
                 self.m_recordset->setValue(fieldPosition(*self.m_recordset, args.at(0)), value);
             },
             {}, 1)
            .defaultMember(QStringLiteral("Item"));
        t.property(QStringLiteral("Count"), [](RecordsetFields &self, Arguments &) {
            return Variant(qint32(self.m_recordset->fields().size()));
        });
        // A missing size is stored as 0. The checks on name, type and open state are left to
        // appendField.
        t.method(QStringLiteral("Append"), 2, 4, [](RecordsetFields &self, Arguments &args) {
            self.m_recordset->appendField(CStr(args.at(0)), CLng(args.at(1)), CLng(optionalArg(args, 2, 0)));
            return Variant();
        });
        return t;
    }();
    return table;
}

const MemberTable<RecordsetField> &RecordsetField::members()
{
    static const MemberTable<RecordsetField> table = [] {
        MemberTable<RecordsetField> t;
        t.property(
             QStringLiteral("Value"),
             [](RecordsetField &self, Arguments &) { return self.m_recordset->value(self.m_position); },
             [](RecordsetField &self, Arguments &, const Variant &value) {
                 self.m_recordset->setValue(self.m_position, value);
             })
            .defaultMember(QStringLiteral("Value"));
        // Closing a recordset keeps its fields, so a Field held across Close and Open still finds
        // its entry at m_position.
        t.property(QStringLiteral("Name"), [](RecordsetField &self, Arguments &) {
            return Variant(self.m_recordset->fields().at(self.m_position).name);
        });
        t.property(QStringLiteral("Type"), [](RecordsetField &self, Arguments &) {
            return Variant(self.m_recordset->fields().at(self.m_position).type);
        });
        t.property(QStringLiteral("DefinedSize"), [](RecordsetField &self, Arguments &) {
            return Variant(self.m_recordset->fields().at(self.m_position).definedSize);
        });
        return t;
    }();
    return table;
}

} // namespace automation

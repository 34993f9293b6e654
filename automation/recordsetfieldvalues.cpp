/*
 * Decides how field values are stored and compared. Type codes fall into a few kinds, toFieldValue
 * converts input to what a type stores, and compareFieldValues orders stored values by rank first
 * and then by number or text. Dates and Booleans compare through numberOf, so one numeric
 * comparison serves them too.
 */
#include "recordsetfieldvalues.h"

#include "automationerror.h"
#include "conversions.h"
#include "recordset.h"

namespace automation {

namespace {

using Type = Recordset::FieldType;

// The byte-sized integer of ADO's TinyInt.
qint16 toTinyInt(const Variant &value)
{
    // CInt does the conversion and the narrower range is checked on its result: 127 is kept, 128
    // raises Overflow.
    const qint16 number = CInt(value);
    if (number < -128 || number > 127)
        throw AutomationError::runtime(error::Overflow);
    return number;
}

template <class Number> int compareNumbers(Number a, Number b)
{
    // Compares instead of subtracting, which could overflow for large integers.
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Rank of a value among the kinds a Variant field may mix.
int rankOf(const Variant &value)
{
    // Ranks are 0 for Null and Empty, 1 for numbers, dates and Booleans, 2 for text.
    if (value.isNull() || value.isEmpty())
        return 0;
    return value.isString() ? 2 : 1;
}

} // namespace

std::optional<FieldKind> fieldKindOf(qint32 type)
{
    // The enum has a fixed underlying type, so casting an unlisted code is well defined; it
    // matches no case and gives nullopt.
    switch (Type(type)) {
    case Type::SmallInt:
    case Type::Integer:
    case Type::Single:
    case Type::Currency:
    case Type::Double:
    case Type::TinyInt:
    case Type::BigInt:
    case Type::Numeric:
        return FieldKind::Number;
    case Type::Date:
    case Type::DbTimeStamp:
        return FieldKind::Date;
    case Type::Boolean:
        return FieldKind::Boolean;
    case Type::Variant:
        return FieldKind::Variant;
    case Type::BStr:
    case Type::Guid:
    case Type::Char:
    case Type::WChar:
    case Type::VarChar:
    case Type::LongVarChar:
    case Type::VarWChar:
    case Type::LongVarWChar:
        return FieldKind::Text;
    }
    return std::nullopt;
}

Variant toFieldValue(qint32 type, const Variant &input)
{
    const Variant value = valueOf(input);
    // Returned before any conversion, so that a field of whatever type can hold Null.
    if (value.isNull())
        return value;
    switch (Type(type)) {
    case Type::SmallInt:
        return CInt(value);
    case Type::TinyInt:
        return toTinyInt(value);
    case Type::Integer:
        return CLng(value);
    case Type::Single:
        return CSng(value);
    // These four types share Double storage, which is exact for whole numbers up to 2^53.
    case Type::Currency:
    case Type::Double:
    case Type::BigInt:
    case Type::Numeric:
        return CDbl(value);
    case Type::Date:
    case Type::DbTimeStamp:
        return CDate(value);
    case Type::Boolean:
        return CBool(value);
    case Type::Variant:
        return value;
    case Type::BStr:
    case Type::Guid:
    case Type::Char:
    case Type::WChar:
    case Type::VarChar:
    case Type::LongVarChar:
    case Type::VarWChar:
    case Type::LongVarWChar:
        break;
    }
    // The defined size plays no part here: longer text is stored whole.
    return CStr(value);
}

std::optional<double> numberOf(const Variant &value)
{
    switch (value.type()) {
    case Variant::Type::Boolean:
        // With True as -1, an ascending order puts True before False.
        return value.boolean() ? -1.0 : 0.0;
    case Variant::Type::Integer:
        return value.integer();
    case Variant::Type::Long:
        return value.longValue();
    case Variant::Type::Single:
        return value.single();
    case Variant::Type::Double:
        return value.doubleValue();
    case Variant::Type::Date:
        return dateToSerial(value.date());
    default:
        return std::nullopt;
    }
}

int compareFieldValues(const Variant &a, const Variant &b)
{
    const int rankA = rankOf(a);
    const int rankB = rankOf(b);
    // Different ranks settle the order without looking at the values: in a Variant field the text
    // "5" comes after the number 10, since rank 2 is above rank 1.
    if (rankA != rankB)
        return compareNumbers(rankA, rankB);
    if (rankA == 0)
        return 0;
    // QString::compare promises only a sign, so its result is reduced to -1, 0 or 1.
    if (rankA == 2)
        return compareNumbers(QString::compare(a.string(), b.string(), Qt::CaseInsensitive), 0);
    return compareNumbers(numberOf(a).value_or(0), numberOf(b).value_or(0));
}

} // namespace automation

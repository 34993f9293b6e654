#pragma once

#include "automation/variant.h"
#include "checkfield.h"
#include "fault.h"

#include <QString>

#include <optional>

// How the import reads the value of a field: by its data type and base data, the ranges of the
// quantity fields, and the forms taken for numbers, dates and yes/no values.
namespace importcheck {

struct ValueRule
{
    enum class Kind
    {
        Text,
        Integer, // INT and SMALLINT: a whole number within `lowest` and `highest`
        Decimal, // Decimal(p,s): a number below `highest` (10^(p-s)) in magnitude
        Boolean, // BIT
        Date,    // DateTime
        Code,    // a code of base data (FSrcTableName), whatever the data type
    };
    Kind kind = Kind::Text;
    double lowest = 0;
    double highest = 0;
    // Text: the most characters of VARCHAR(n) and the like; 0 for no limit.
    qsizetype maxLength = 0;
};

ValueRule valueRuleOf(const CheckField &field);

// The range of the four quantity fields of the field map.
struct QuantityRange
{
    double low = 0;
    bool lowIncluded = false;
    std::optional<double> high; // included

    // Whether the number lies below the low end (or at it, when the low end is not included).
    bool below(double value) const;
    // Whether the number lies above the high end; never for a range without one.
    bool above(double value) const;
};

// FAuxQty and FChildAuxQty above 0, FYield from 0 to 100, FScrap from 0 to 99.99; nothing for
// any other key (compared exactly).
std::optional<QuantityRange> quantityRangeOf(QStringView key);

// The text as a number: a dot decimal whatever the locale, blanks around it allowed; nothing for
// a text that is no finite number.
std::optional<double> numberOf(QStringView text);

// What a value is found to be wrong with: the cause and its Chinese text, with %1, %2 ... for
// the arguments.
struct ValueProblem
{
    Cause cause;
    QString text;
    QList<automation::Variant> arguments;
};

// The value as the import takes it under the rule (not Code), or what is wrong with it. An
// empty value is taken as it is.
struct ValueReading
{
    QString value;
    std::optional<ValueProblem> problem;
};

ValueReading readValue(const ValueRule &rule, QStringView key, const QString &value);

} // namespace importcheck

#pragma once

#include "recordsetfieldvalues.h"

#include <QList>

#include <optional>
#include <vector>

namespace automation {

class Recordset;
class RecordsetIndex;

// Filter criteria in ADO's grammar, bound to the fields of a recordset: an OR of AND-groups of
// clauses `Field Op Value`.
class RecordsetFilter
{
public:
    using Records = std::vector<QList<Variant>>;

    // Parentheses may nest this deep; deeper criteria raise 3001.
    static constexpr int MaxNesting = 64;

    enum class Operator
    {
        Equal,
        NotEqual,
        Less,
        Greater,
        LessOrEqual,
        GreaterOrEqual,
        Like
    };
    // What a LIKE pattern asks: the whole text, a prefix (wildcard at the end) or a part
    // (wildcards at both ends).
    enum class LikeMatch
    {
        Whole,
        Prefix,
        Part
    };

    struct Clause
    {
        qsizetype field = 0;
        FieldKind kind = FieldKind::Text;
        Operator op = Operator::Equal;
        LikeMatch like = LikeMatch::Whole;
        // The literal as text (for LIKE the pattern without its wildcards) and as a number
        // when it converts to one for the field's kind.
        QString text;
        std::optional<double> number;

        // Null and Empty match nothing; text compares without regard to case.
        bool matches(const Variant &value) const;
        // Whether an index on the field answers this clause.
        bool isIndexable() const;
    };
    using Group = std::vector<Clause>;

    // Parses and binds criteria. Raises 3001 for text outside the grammar or a literal that
    // does not convert to its field's kind, 3265 for a field the recordset does not have.
    static RecordsetFilter parse(const QString &criteria, const Recordset &recordset);

    const std::vector<Group> &groups() const { return m_groups; }

    bool matches(const QList<Variant> &record) const;
    // Ascending positions of the matching records. With an index, an AND-group holding an
    // equality clause checks only the records the index gives for that clause.
    std::vector<qsizetype> select(const Records &records, RecordsetIndex *index) const;

private:
    explicit RecordsetFilter(std::vector<Group> groups) : m_groups(std::move(groups)) {}

    std::vector<Group> m_groups;
};

} // namespace automation

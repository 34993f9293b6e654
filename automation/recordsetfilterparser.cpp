/*
 * Turns criteria text into a filter in two passes. A recursive-descent parser first builds OR-ed
 * groups of AND-ed clauses that still hold field names and raw literals; binding then replaces
 * each name with a field position and converts the literal to suit the field's kind. `A = 1 AND B
 * = 2 OR C = 3` becomes two groups, A with B and C alone. The text is parsed completely before
 * binding starts, so a syntax error is reported ahead of an unknown field.
 */
#include "automationerror.h"
#include "conversions.h"
#include "recordset.h"
#include "recordseterrors.h"
#include "recordsetfilter.h"
#include "recordsetlexer.h"

#include <QHash>

#include <algorithm>

namespace automation {

namespace {

using Kind = RecordsetToken::Kind;
using Operator = RecordsetFilter::Operator;

[[noreturn]] void raiseSyntax()
{
    raiseRecordsetError(error::InvalidArgument);
}

// A clause as written, not yet checked against the recordset's fields.
struct ParsedClause
{
    QString field;
    Operator op = Operator::Equal;
    RecordsetToken literal;
};
using ParsedGroup = std::vector<ParsedClause>;
using ParsedCriteria = std::vector<ParsedGroup>;

// criteria := and-group { OR and-group }
// and-group := term { AND term }, where a term joined by AND may not hold an OR
// term := clause | "(" criteria ")"
class CriteriaParser
{
public:
    explicit CriteriaParser(const QString &criteria) : m_tokens(tokenizeRecordsetText(criteria)) {}

    ParsedCriteria parse()
    {
        ParsedCriteria criteria = parseOr();
        // parseOr stops at the first token it cannot use, so anything left over, such as a stray
        // closing parenthesis, is an error.
        if (peek().kind != Kind::End)
            raiseSyntax();
        return criteria;
    }

private:
    // Relies on the token list ending with an End token; since take() does not step past it, m_at
    // stays in range.
    const RecordsetToken &peek() const { return m_tokens[m_at]; }

    const RecordsetToken &take()
    {
        const RecordsetToken &token = m_tokens[m_at];
        // At the end the End token is returned again and again, so callers see a wrong kind and
        // raise instead of reading beyond the list.
        if (token.kind != Kind::End)
            ++m_at;
        return token;
    }

    bool takeKeyword(QStringView keyword)
    {
        if (!peek().isKeyword(keyword))
            return false;
        ++m_at;
        return true;
    }

    ParsedCriteria parseOr()
    {
        ParsedCriteria criteria = parseAnd();
        while (takeKeyword(u"OR")) {
            ParsedCriteria more = parseAnd();
            // An OR just puts the groups side by side, so parentheses around an OR within an OR
            // leave no trace.
            criteria.insert(criteria.end(), more.begin(), more.end());
        }
        return criteria;
    }

    ParsedCriteria parseAnd()
    {
        ParsedCriteria criteria = parseTerm();
        while (takeKeyword(u"AND")) {
            const ParsedCriteria more = parseTerm();
            // Both sides must be a single group, as nothing is multiplied out. `(A = 1 OR B = 2)
            // AND C = 3` raises 3001, while `(A = 1 AND B = 2) AND C = 3` becomes one group of
            // three clauses.
            if (criteria.size() != 1 || more.size() != 1)
                raiseSyntax();
            criteria.front().insert(criteria.front().end(), more.front().begin(), more.front().end());
        }
        return criteria;
    }

    ParsedCriteria parseTerm()
    {
        if (peek().kind != Kind::OpenParen)
            return ParsedCriteria{ParsedGroup{parseClause()}};
        take();
        // Each parenthesis is one more level of this parser's recursion: criteria from outside
        // must not be able to run the stack out.
        if (++m_depth > RecordsetFilter::MaxNesting)
            throw AutomationError(error::InvalidArgument,
                                  QStringLiteral("The filter criteria nest parentheses more than %1 deep")
                                      .arg(RecordsetFilter::MaxNesting),
                                  QStringLiteral("ADODB.Recordset"));
        ParsedCriteria inner = parseOr();
        if (take().kind != Kind::CloseParen)
            raiseSyntax();
        // Counts open parentheses only, so `(A = 1) OR (B = 2)` reaches depth 1, not 2. An error
        // skips this step, which does no harm as the parser is dropped with it.
        --m_depth;
        return inner;
    }

    ParsedClause parseClause()
    {
        // The references to tokens stay valid while more are taken, because m_tokens does not
        // change after construction.
        const RecordsetToken &name = take();
        if (name.kind != Kind::Word && name.kind != Kind::Name)
            raiseSyntax();
        ParsedClause clause;
        clause.field = name.text;
        const RecordsetToken &op = take();
        if (op.isKeyword(u"LIKE"))
            clause.op = Operator::Like;
        else if (op.kind == Kind::Operator)
            clause.op = operatorOf(op.text);
        else
            raiseSyntax();
        clause.literal = take();
        // The value must be a literal: a bare word, as in `A = B`, raises 3001, so fields cannot
        // be compared with each other.
        if (clause.literal.kind != Kind::String && clause.literal.kind != Kind::Number &&
            clause.literal.kind != Kind::Date)
            raiseSyntax();
        return clause;
    }

    static Operator operatorOf(const QString &text)
    {
        static const QHash<QString, Operator> operators = {
            {QStringLiteral("="), Operator::Equal},        {QStringLiteral("<>"), Operator::NotEqual},
            {QStringLiteral("<"), Operator::Less},         {QStringLiteral(">"), Operator::Greater},
            {QStringLiteral("<="), Operator::LessOrEqual}, {QStringLiteral(">="), Operator::GreaterOrEqual},
        };
        return operators.value(text);
    }

    std::vector<RecordsetToken> m_tokens;
    qsizetype m_at = 0;
    int m_depth = 0;
};

Variant literalValue(const RecordsetToken &literal)
{
    switch (literal.kind) {
    case Kind::Number:
        return literal.number;
    case Kind::Date:
        return literal.date;
    default:
        return literal.text;
    }
}

// The literal as a number for a field of `kind` (and `type`), or nullopt when it does not
// convert. Single fields round the literal as they round stored values.
std::optional<double> literalNumber(const Variant &literal, FieldKind kind, qint32 type)
{
    // A failed conversion is not an error yet; bind decides by the field's kind whether a number
    // is required.
    try {
        switch (kind) {
        case FieldKind::Text:
            return std::nullopt;
        case FieldKind::Boolean:
            // The same -1 and 0 that numberOf gives for stored Booleans, so the two sides compare
            // equal.
            return CBool(literal) ? -1.0 : 0.0;
        case FieldKind::Date:
            return dateToSerial(CDate(literal));
        case FieldKind::Number:
            // A Single holding 0.1 reads back as about 0.10000000149, which would not equal the
            // Double 0.1; passing the literal through CSng gives both the same value.
            return type == qint32(Recordset::FieldType::Single) ? double(CSng(literal)) : CDbl(literal);
        case FieldKind::Variant:
            return CDbl(literal);
        }
    } catch (const AutomationError &) {
    }
    return std::nullopt;
}

void bindLike(RecordsetFilter::Clause &clause, const RecordsetToken &literal)
{
    if (literal.kind != Kind::String)
        raiseSyntax();
    const auto isWildcard = [](QChar c) { return c == u'*' || c == u'%'; };
    QString pattern = literal.text;
    // The end is examined before the start, so a lone '*' counts as a wildcard at the end and
    // becomes a prefix match with empty text.
    const bool atEnd = !pattern.isEmpty() && isWildcard(pattern.back());
    if (atEnd)
        pattern.chop(1);
    const bool atStart = !pattern.isEmpty() && isWildcard(pattern.front());
    if (atStart)
        pattern.remove(0, 1);
    // Allowed are 'ab' (whole), 'ab*' (prefix) and '*ab*' (part). '*ab' and 'a*b' raise 3001, and
    // there is no way to search for a literal '*' or '%'.
    if ((atStart && !atEnd) || std::any_of(pattern.begin(), pattern.end(), isWildcard))
        raiseSyntax();
    clause.like = atStart ? RecordsetFilter::LikeMatch::Part
                          : (atEnd ? RecordsetFilter::LikeMatch::Prefix : RecordsetFilter::LikeMatch::Whole);
    clause.text = pattern;
}

RecordsetFilter::Clause bind(const ParsedClause &parsed, const Recordset &recordset)
{
    RecordsetFilter::Clause clause;
    clause.field = recordset.fieldIndex(parsed.field);
    if (clause.field < 0)
        raiseRecordsetError(error::ItemNotFound);
    const qint32 type = recordset.fields().at(clause.field).type;
    clause.kind = fieldKindOf(type).value_or(FieldKind::Variant);
    clause.op = parsed.op;
    // LIKE leaves the clause without a number, since matching it uses the text alone.
    if (clause.op == Operator::Like) {
        bindLike(clause, parsed.literal);
        return clause;
    }
    const Variant literal = literalValue(parsed.literal);
    clause.text = CStr(literal);
    clause.number = literalNumber(literal, clause.kind, type);
    // Number, Date and Boolean fields can be compared only by number, so `Age = 'abc'` raises
    // 3001. A Variant field may hold text, where the literal's text is enough.
    if (!clause.number && clause.kind != FieldKind::Text && clause.kind != FieldKind::Variant)
        raiseSyntax();
    return clause;
}

} // namespace

RecordsetFilter RecordsetFilter::parse(const QString &criteria, const Recordset &recordset)
{
    std::vector<Group> groups;
    // parse() returns its groups by value with copied names and literals, so they outlive the
    // temporary parser.
    for (const ParsedGroup &parsedGroup : CriteriaParser(criteria).parse()) {
        Group &group = groups.emplace_back();
        for (const ParsedClause &parsed : parsedGroup)
            group.push_back(bind(parsed, recordset));
    }
    return RecordsetFilter(std::move(groups));
}

} // namespace automation

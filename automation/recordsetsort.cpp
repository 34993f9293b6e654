/*
 * Parses sort text into keys and orders record positions by them. parse() resolves each name to a
 * field index once, so apply() needs no names, and it rearranges only the positions, never the
 * records.
 */
#include "recordsetsort.h"

#include "automationerror.h"
#include "recordset.h"
#include "recordseterrors.h"
#include "recordsetfieldvalues.h"
#include "recordsetlexer.h"

#include <algorithm>

namespace automation {

RecordsetSort RecordsetSort::parse(const QString &text, const Recordset &recordset)
{
    using Kind = RecordsetToken::Kind;
    const std::vector<RecordsetToken> tokens = tokenizeRecordsetText(text);
    std::vector<Key> keys;
    auto token = tokens.begin();
    while (true) {
        // End is neither kind, so empty text and a trailing comma both raise here, and the
        // iterator never moves past the last token.
        if (token->kind != Kind::Word && token->kind != Kind::Name)
            raiseRecordsetError(error::InvalidArgument);
        Key &key = keys.emplace_back();
        key.field = recordset.fieldIndex(token->text);
        if (key.field < 0)
            raiseRecordsetError(error::ItemNotFound);
        ++token;
        // The direction is optional and ascending by default: "Name DESC, [Due Date]" gives a
        // descending key and an ascending one.
        if (token->isKeyword(u"ASC") || token->isKeyword(u"DESC")) {
            key.descending = token->isKeyword(u"DESC");
            ++token;
        }
        if (token->kind == Kind::End)
            return RecordsetSort(std::move(keys));
        if (token->kind != Kind::Comma)
            raiseRecordsetError(error::InvalidArgument);
        ++token;
    }
}

void RecordsetSort::apply(std::vector<qsizetype> &positions, const Records &records) const
{
    const auto before = [&](qsizetype a, qsizetype b) {
        for (const Key &key : m_keys) {
            const int order = compareFieldValues(records[a].at(key.field), records[b].at(key.field));
            if (order != 0)
                return key.descending ? order > 0 : order < 0;
        }
        // Breaking ties by position leaves no two distinct positions equal, so std::sort gives the
        // result a stable sort would.
        return a < b;
    };
    // Servers mostly answer in the order asked for already; checking costs one pass.
    if (!std::is_sorted(positions.begin(), positions.end(), before))
        std::sort(positions.begin(), positions.end(), before);
}

} // namespace automation

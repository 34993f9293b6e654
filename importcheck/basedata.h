#pragma once

#include "checkfield.h"
#include "codetable.h"
#include "contract/basedatasources.h"

#include <QHash>

#include <memory>
#include <optional>

// The base data a check compares codes with, fetched by the caller before the check (on the
// thread that may call the server) and read by the check from any thread.
namespace importcheck {

// Where the codes of a field come from: the source of its FSrcTableName and, for assistant
// data, the category's type id from FSearch.
struct CodeKind
{
    projectserver::BaseDataSource source = projectserver::BaseDataSource::None;
    qint32 typeId = 0;

    friend bool operator==(const CodeKind &, const CodeKind &) = default;
};

size_t qHash(const CodeKind &kind, size_t seed = 0) noexcept;

// The assistant-data category of an FSearch that is an integer (blanks around it allowed);
// nothing otherwise, so that no other text ever reaches a filter.
std::optional<qint32> typeIdOf(const QString &search);

// The kind of the field's codes; nothing for a field typed freely, and for assistant data whose
// FSearch is no type id.
std::optional<CodeKind> codeKindOf(const CheckField &field);
// The kinds the fields take codes of, each once, in the fields' order; ItemUnit, whose two codes
// the check knows itself, left out.
QList<CodeKind> codeKindsOf(const QList<CheckField> &fields);

class BaseData
{
public:
    // The codes of a kind; a kind without its table goes unchecked, with a warning.
    void setCodes(const CodeKind &kind, std::shared_ptr<const CodeTable> codes);
    // The items of the ERP side, which a BOM's children are looked up in.
    void setItems(std::shared_ptr<const CodeTable> items);

    // nullptr when the codes of the kind were not given. ItemUnit always has its two codes.
    const CodeTable *codes(const CodeKind &kind) const;
    const CodeTable *items() const;

private:
    QHash<CodeKind, std::shared_ptr<const CodeTable>> m_codes;
    std::shared_ptr<const CodeTable> m_items;
};

} // namespace importcheck

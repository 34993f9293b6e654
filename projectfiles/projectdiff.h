#pragma once

#include "projectfile.h"

#include "automation/variant.h"

#include <QList>
#include <QStringList>

// What changed from one state of a project to another: the history's differences between two
// versions, and the differences between two projects of the tree.
namespace projectfiles {

struct PropertyChange
{
    // The package key: ProjectName, Description, ProjectType, TemplatePath or Source.
    QString key;
    automation::Variant before;
    automation::Variant after;
};

struct RowChange
{
    enum class Kind
    {
        Added,
        Removed,
        Changed,
    };
    Kind kind = Kind::Changed;
    QString key;
    // The row as it was (nullptr when added) and as it is (nullptr when removed).
    std::shared_ptr<automation::Dictionary> before;
    std::shared_ptr<automation::Dictionary> after;
    // Of a changed row: the keys whose value or kind differs, or that one of the two lacks; the
    // mapping's keys (FMappingFieldName, FDefaultValue, FIsUpdate) first, then the others in the
    // order of the rows' keys.
    QStringList changedKeys;
};

struct ProjectDiff
{
    QList<PropertyChange> properties;
    // In the order of the later field map, each removed row where it stood among the rows the
    // two share.
    QList<RowChange> rows;

    bool isEmpty() const { return properties.isEmpty() && rows.isEmpty(); }
    qsizetype count(RowChange::Kind kind) const;
};

// The differences from `before` to `after`. Rows are matched by FKey (compared exactly; rows
// sharing an FKey pair up in order); values compare by kind and value alike, so that Integer 1
// and String "1" differ.
ProjectDiff diffProjects(const ProjectFile &before, const ProjectFile &after);

} // namespace projectfiles

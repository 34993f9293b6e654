#pragma once

#include "automation/dictionary.h"
#include "automation/vector.h"
#include "contract/projectserver.h"

constexpr int rowsPerProject = 300;

// The project package the benchmarks send: a Dictionary holding a Vector of 300 field rows (or as
// many as `rows` says), each a Dictionary of five values. Another revision has another default
// value in every row.
inline std::shared_ptr<automation::Dictionary> projectPackage(const QString &name, qint32 id,
                                                              int revision = 0, int rows = rowsPerProject)
{
    namespace package = projectserver::package;
    auto dictionary = automation::Dictionary::create();
    dictionary->setValue(package::ProjectName, name);
    dictionary->setValue(package::Description, QStringLiteral("load"));
    dictionary->setValue(package::FInterID, id);
    dictionary->setValue(package::ProjectType, qint32(0));
    auto fieldRows = automation::Vector::create();
    for (int i = 1; i <= rows; ++i) {
        auto row = automation::Dictionary::create();
        row->setValue(projectserver::row::FKey, QStringLiteral("F%1").arg(i));
        row->setValue(projectserver::row::FCaption, QStringLiteral("字段 %1").arg(i));
        row->setValue(projectserver::row::FMappingFieldName, QStringLiteral("Column %1").arg(i));
        row->setValue(projectserver::row::FDefaultValue,
                      revision ? QStringLiteral("default %1").arg(revision) : QStringLiteral("default"));
        row->setValue(projectserver::row::FIsUpdate, qint32(i % 2));
        fieldRows->add(row);
    }
    dictionary->setValue(package::FieldMap, fieldRows);
    return dictionary;
}

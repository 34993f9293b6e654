/*
 * Builds the nested project package that the tests hand to SaveProject: scalar fields at the top
 * and, under FieldMap, a vector with one dictionary per row.
 */
#pragma once

#include "automation/dictionary.h"
#include "automation/vector.h"
#include "contract/projectserver.h"

// A project package with `rows` field rows, each carrying the generation in FDefaultValue and
// the description carrying it too, so that a mixed state shows.
inline std::shared_ptr<automation::Dictionary> projectPackage(const QString &name, qint32 id, int rows,
                                                              int generation = 0)
{
    namespace package = projectserver::package;
    auto dictionary = automation::Dictionary::create();
    dictionary->setValue(package::ProjectName, name);
    dictionary->setValue(package::Description, QStringLiteral("generation %1").arg(generation));
    // PostgresOutageTest::saveNew passes 0 here to save a project as new, and expects an id above
    // 0 in return.
    dictionary->setValue(package::FInterID, id);
    dictionary->setValue(package::ProjectType, qint32(0));
    dictionary->setValue(package::TemplatePath, QString());
    dictionary->setValue(package::Source, QString());
    auto fieldMap = automation::Vector::create();
    // Rows count from 1: with rows = 3 the keys are F1, F2, F3 and FIsUpdate is 1, 0, 1. With rows
    // = 0 the vector is still set, but empty.
    for (int i = 1; i <= rows; ++i) {
        auto row = automation::Dictionary::create();
        row->setValue(projectserver::row::FKey, QStringLiteral("F%1").arg(i));
        row->setValue(projectserver::row::FDefaultValue, QStringLiteral("generation %1").arg(generation));
        row->setValue(projectserver::row::FIsUpdate, qint32(i % 2));
        fieldMap->add(row);
    }
    dictionary->setValue(package::FieldMap, fieldMap);
    return dictionary;
}

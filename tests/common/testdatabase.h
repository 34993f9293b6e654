#pragma once

#include "server/database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>

// The backends that every test of storage runs on, as the values of a parameterised suite;
// backendName names each case after its backend ("Sqlite", "Postgres"), so that CTest can give
// the PostgreSQL cases the cluster they need.
inline auto everyBackend()
{
    return ::testing::Values(server::Dialect::Sqlite, server::Dialect::Postgres);
}
std::string nameOf(server::Dialect dialect);
inline std::string backendName(const ::testing::TestParamInfo<server::Dialect> &info)
{
    return nameOf(info.param);
}

namespace server {
inline void PrintTo(Dialect dialect, std::ostream *out)
{
    *out << nameOf(dialect);
}
} // namespace server

// A fresh, empty database for one test, gone with the object: an SQLite file in a folder of its
// own, or a database of its own in the PostgreSQL cluster of the test run, which CTest's fixture
// "postgres" starts (tests/postgres). Raises std::runtime_error when there is no such cluster, so
// that a PostgreSQL case fails rather than passes unseen.
class TestDatabase
{
public:
    explicit TestDatabase(server::Dialect dialect);
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    // What --db takes: the file path or the URL.
    const QString &location() const { return m_location; }
    server::DatabaseSettings settings() const;
    // A folder of the test's own, for files beside the database.
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QString m_location;
    QString m_serverName;
    std::shared_ptr<server::Database> m_cluster;
};

// A fixture whose suite runs on every backend: Fixture answers backend() for SetUp, and the
// suite's cases are TEST_P with INSTANTIATE_TEST_SUITE_P(Backends, Suite, everyBackend(),
// backendName).
template <typename Fixture>
class OnEveryBackend : public Fixture, public ::testing::WithParamInterface<server::Dialect>
{
protected:
    server::Dialect backend() const override { return GetParam(); }
};

// The same for a suite with a table of cases: every case on every backend, instantiated with
// casesOnEveryBackend(cases) and nameOnBackend(name of a case).
template <typename Fixture, typename Case>
class CasesOnEveryBackend : public Fixture,
                            public ::testing::WithParamInterface<std::tuple<server::Dialect, Case>>
{
protected:
    server::Dialect backend() const override { return std::get<0>(this->GetParam()); }
    const Case &testCase() const { return std::get<1>(this->GetParam()); }
};

template <typename Cases> auto casesOnEveryBackend(Cases cases)
{
    return ::testing::Combine(everyBackend(), cases);
}

template <typename NameOfCase> auto nameOnBackend(NameOfCase caseName)
{
    return [caseName](const auto &info) {
        return std::string(caseName(std::get<1>(info.param))) + '_' + nameOf(std::get<0>(info.param));
    };
}

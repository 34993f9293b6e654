#pragma once

#include "testdatabase.h"
#include "testsupport.h"

#include "server/database.h"
#include "server/projectservice.h"
#include "server/sessionstore.h"
#include "server/submessageservice.h"

#include "automation/dictionary.h"
#include "automation/jsonmarshal.h"
#include "automation/recordset.h"
#include "automation/vector.h"
#include "contract/projectserver.h"

#include <QJsonDocument>
#include <QSqlQuery>

#include <initializer_list>
#include <utility>

// A freshly created, seeded database with a session for "tester", on the backend the suite
// answers with backend(): a suite runs on every backend through OnEveryBackend (testdatabase.h)
// and overrides it itself only for what belongs to one backend.
class ServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_testDatabase = std::make_unique<TestDatabase>(backend());
        database = server::Database::open(settings());
        session =
            server::SessionStore(database).open(QStringLiteral("tester"), QStringLiteral("test-machine"));
    }

    virtual server::Dialect backend() const = 0;
    // The test's database, for opening it again beside `database`.
    server::DatabaseSettings settings() const { return m_testDatabase->settings(); }
    QString login() const
    {
        return QStringLiteral("Language=chs;UserName=tester;Session={%1}").arg(session.token);
    }

    automation::Variant callProject(const QString &member, automation::Arguments args) const
    {
        return std::make_shared<server::ProjectService>(database, server::CallerSession(database))
            ->invoke(member, automation::CallKind::Method, args);
    }
    automation::Variant callSubmessage(const QString &member, automation::Arguments args) const
    {
        return std::make_shared<server::SubmessageService>(database, server::CallerSession(database))
            ->invoke(member, automation::CallKind::Method, args);
    }

    // A scalar read straight from the database, for checks the server calls cannot make.
    QVariant sqlValue(const QString &sql) const
    {
        QSqlQuery query(database->connection());
        EXPECT_TRUE(query.exec(sql)) << sql.toStdString();
        return query.next() ? query.value(0) : QVariant();
    }

private:
    // Goes after the connections of the members below.
    std::unique_ptr<TestDatabase> m_testDatabase;

protected:
    std::shared_ptr<server::Database> database;
    server::OpenedSession session;
};

// Builders and readers of the packages that travel.
inline std::shared_ptr<automation::Dictionary>
dictionaryOf(std::initializer_list<std::pair<QString, automation::Variant>> entries)
{
    auto dictionary = automation::Dictionary::create();
    for (const auto &[key, value] : entries)
        dictionary->setValue(key, value);
    return dictionary;
}

inline std::shared_ptr<automation::Vector> vectorOf(const QList<automation::Variant> &items)
{
    auto vector = automation::Vector::create();
    for (const automation::Variant &item : items)
        vector->add(item);
    return vector;
}

inline std::shared_ptr<automation::Dictionary> packageOf(const QString &name, qint32 type,
                                                         const automation::Variant &fieldMap, qint32 id = 0)
{
    namespace package = projectserver::package;
    auto dictionary = dictionaryOf({{package::ProjectName, name},
                                    {package::Description, QStringLiteral("描述 of %1").arg(name)},
                                    {package::FInterID, id},
                                    {package::ProjectType, type},
                                    {package::TemplatePath, QStringLiteral("/data/模板.xls")},
                                    {package::Source, QStringLiteral("Sheet1")}});
    dictionary->setValue(package::FieldMap, fieldMap);
    return dictionary;
}

// Compact typed JSON: equal texts mean equal keys, order, kinds and values.
inline QString typedJson(const automation::Variant &value)
{
    return QString::fromUtf8(
        QJsonDocument(automation::toJson(value).toObject()).toJson(QJsonDocument::Compact));
}

inline std::shared_ptr<automation::Vector> asVector(const automation::Variant &value)
{
    auto vector = value.objectAs<automation::Vector>();
    EXPECT_TRUE(vector) << value.debugString().toStdString();
    return vector;
}

inline std::shared_ptr<automation::Recordset> asRecordset(const automation::Variant &value)
{
    auto recordset = value.objectAs<automation::Recordset>();
    EXPECT_TRUE(recordset) << value.debugString().toStdString();
    return recordset;
}

// The values of one field over every record.
inline QList<automation::Variant> columnOf(const automation::Recordset &recordset, const QString &field)
{
    QList<automation::Variant> values;
    const qsizetype column = recordset.fieldIndex(field);
    EXPECT_GE(column, 0) << field.toStdString();
    if (column < 0)
        return values;
    for (const auto &record : recordset.records())
        values.append(record.at(column));
    return values;
}

inline automation::Variant rowValue(const automation::Variant &row, const QString &key)
{
    return row.objectAs<automation::Dictionary>()->value(key);
}

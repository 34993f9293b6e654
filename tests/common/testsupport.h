/*
 * Lets GoogleTest print Qt and automation values readably in failure messages, and gives the tests
 * one macro to expect an AutomationError. GoogleTest finds a PrintTo through argument-dependent
 * lookup, so each overload has to stand in the namespace of the type it prints.
 */
#pragma once

#include "automation/automationerror.h"
#include "automation/variant.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <gtest/gtest.h>

#include <ostream>

// Expands to nothing in a usual Qt build; where Qt is built inside a namespace, it puts the
// overloads there, next to the Qt types, so that lookup still finds them.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QJsonObject &object, std::ostream *out)
{
    *out << QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

// A QJsonDocument takes only an object or an array at its top, so a bare value is wrapped first:
// the number 5 prints as {"value":5}.
inline void PrintTo(const QJsonValue &value, std::ostream *out)
{
    *out << QJsonDocument(QJsonObject{{QStringLiteral("value"), value}})
                .toJson(QJsonDocument::Compact)
                .toStdString();
}
QT_END_NAMESPACE

namespace automation {
inline void PrintTo(const Variant &value, std::ostream *out)
{
    *out << value.debugString().toStdString();
}
} // namespace automation

// Runs `statement` and checks that it raises an AutomationError with the given number.
#define EXPECT_AUTOMATION_ERROR(statement, expectedNumber)                                                   \
    do {                                                                                                     \
        try {                                                                                                \
            statement;                                                                                       \
            ADD_FAILURE() << "expected automation error " << (expectedNumber) << " from " #statement;        \
        } catch (const automation::AutomationError &raised) {                                                \
            EXPECT_EQ(raised.number(), (expectedNumber))                                                     \
                << #statement << " raised: " << raised.description().toStdString();                          \
        }                                                                                                    \
    } while (false)

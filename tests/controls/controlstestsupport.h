#pragma once

#include "controls/controlerror.h"
#include "testsupport.h"

// Runs `statement` and checks that it raises a ControlError with the given number.
#define EXPECT_CONTROL_ERROR(statement, expectedNumber)                                                      \
    do {                                                                                                     \
        try {                                                                                                \
            statement;                                                                                       \
            ADD_FAILURE() << "expected control error " << (expectedNumber) << " from " #statement;           \
        } catch (const controls::ControlError &raised) {                                                     \
            EXPECT_EQ(raised.number(), (expectedNumber))                                                     \
                << #statement << " raised: " << raised.description().toStdString();                          \
        }                                                                                                    \
    } while (false)

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

// Types the text into the widget one key at a time, as a keyboard would deliver it: each
// character (also outside Latin-1) as a key press and release carrying it, a line feed as
// the Return key.
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar character : text) {
        const bool isReturn = character == QLatin1Char('\n');
        const auto key = isReturn ? Qt::Key_Return : static_cast<Qt::Key>(character.toUpper().unicode());
        const QString carried = isReturn ? QStringLiteral("\r") : QString(character);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, carried);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, carried);
        QApplication::sendEvent(widget, &release);
    }
}

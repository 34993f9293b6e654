#pragma once

#include "pdm-automation/automationsession.h"
#include "testsupport.h"

#include <QJsonDocument>
#include <QJsonObject>

// One line of the automation host's protocol as a JSON object; a line that is no JSON object
// fails the test.
inline QJsonObject parseObject(const QByteArray &text)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    EXPECT_EQ(parseError.error, QJsonParseError::NoError) << text.toStdString();
    EXPECT_TRUE(document.isObject()) << text.toStdString();
    return document.object();
}

// Sends one request line to the session and compares its answer with the expected one as JSON.
inline void expectAnswer(automationhost::AutomationSession &session, const char *request,
                         const char *expected)
{
    const QByteArray answer = session.handleLine(request);
    EXPECT_EQ(parseObject(answer), parseObject(expected))
        << "request: " << request << "\nanswer:  " << answer.toStdString();
}

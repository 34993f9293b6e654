#pragma once

#include "controls/filedialog.h"

#include <deque>
#include <optional>

// Answers the window's file dialog from a queue (nothing: cancelled) and records what it was
// asked.
class ScriptedChooser : public controls::FileChooser
{
public:
    ScriptedChooser(std::deque<std::optional<QString>> *answers, QList<controls::FileDialogRequest> *requests)
        : m_answers(answers), m_requests(requests)
    {}

    std::optional<QString> chooseFile(const controls::FileDialogRequest &request, QWidget *) override
    {
        m_requests->append(request);
        if (m_answers->empty())
            return std::nullopt;
        std::optional<QString> answer = m_answers->front();
        m_answers->pop_front();
        return answer;
    }

private:
    std::deque<std::optional<QString>> *m_answers;
    QList<controls::FileDialogRequest> *m_requests;
};

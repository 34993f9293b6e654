#pragma once

#include "helptopic.h"

#include <QWidget>

class QTextBrowser;

namespace suite {

// The suite's help window: one top-level window with a browser showing a help topic. It
// deletes itself when closed.
class HelpWindow : public QWidget
{
public:
    // Shows the topic in the open help window, or in a new one when none is open, and brings
    // the window to the front.
    static HelpWindow *showTopic(qint32 id);
    // The open help window, or nullptr when none is open.
    static HelpWindow *current();

    const HelpTopic &topic() const { return m_topic; }
    QTextBrowser *browser() const { return m_browser; }

private:
    HelpWindow();
    void display(const HelpTopic &topic);

    HelpTopic m_topic;
    QTextBrowser *m_browser;
};

} // namespace suite

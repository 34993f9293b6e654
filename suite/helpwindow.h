#pragma once

#include "helptopic.h"

#include <QWidget>

class QDialogButtonBox;
class QTextBrowser;

namespace suite {

// The suite's help window: one top-level window with a browser showing a help topic and a
// close button; Escape closes it too. It is never modal: the window it was asked from stays
// usable beside it. It deletes itself when closed.
class HelpWindow : public QWidget
{
public:
    // Shows the topic in the open help window, or in a new one when none is open, and brings
    // the window to the front, activated, with the keyboard in the browser. While a modal
    // window is up (which blocks every window that is not its own) the help window belongs to
    // it, so that it can be read, scrolled and closed there; it then closes with that window.
    static HelpWindow *showTopic(qint32 id);
    // The open help window, or nullptr when none is open.
    static HelpWindow *current();

    const HelpTopic &topic() const { return m_topic; }
    QTextBrowser *browser() const { return m_browser; }
    QDialogButtonBox *buttons() const { return m_buttons; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    HelpWindow();
    void display(const HelpTopic &topic);
    // Makes the window one of `owner`'s when it is not already (none: its own).
    void belongTo(QWidget *owner);

    HelpTopic m_topic;
    QTextBrowser *m_browser;
    QDialogButtonBox *m_buttons;
};

} // namespace suite

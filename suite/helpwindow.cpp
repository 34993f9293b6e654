#include "helpwindow.h"

#include <QPointer>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace suite {

namespace {

QPointer<HelpWindow> openWindow;

} // namespace

HelpWindow::HelpWindow() : m_browser(new QTextBrowser(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(760, 560);
}

HelpWindow *HelpWindow::current()
{
    return openWindow && openWindow->isVisible() ? openWindow.data() : nullptr;
}

HelpWindow *HelpWindow::showTopic(qint32 id)
{
    HelpWindow *window = current();
    if (!window) {
        // A window that was hidden without being closed is not reused either.
        if (openWindow)
            openWindow->deleteLater();
        window = new HelpWindow;
        openWindow = window;
    }
    window->display(HelpTopic::load(id));
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

void HelpWindow::display(const HelpTopic &topic)
{
    m_topic = topic;
    m_browser->setSearchPaths({topic.folder});
    m_browser->setHtml(topic.html);
    const QString title = m_browser->documentTitle();
    setWindowTitle(title.isEmpty() ? QStringLiteral("帮助 - Help") : title);
}

} // namespace suite

/*
 * Shows help topics in one reused browser window. showTopic takes the current window or creates
 * one, attaches it to the active modal widget, loads the page and only then shows and focuses it.
 * The window destroys itself on closing, so the file-wide openWindow is what connects one call
 * with the next.
 */
#include "helpwindow.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPointer>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace suite {

namespace {

// A QPointer becomes null when the window is destroyed, whether by its own closing or along with
// its parent, so it never dangles.
QPointer<HelpWindow> openWindow;

bool isOwnedBy(const QWidget *widget, const QWidget *owner)
{
    for (const QWidget *parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        if (parent == owner)
            return true;
    }
    return false;
}

} // namespace

HelpWindow::HelpWindow()
    : m_browser(new QTextBrowser(this)), m_buttons(new QDialogButtonBox(QDialogButtonBox::Close, this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::Window);
    connect(m_buttons, &QDialogButtonBox::rejected, this, [this] { close(); });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_browser, 1);
    layout->addWidget(m_buttons);
    setFocusProxy(m_browser);
    resize(760, 560);
}

HelpWindow *HelpWindow::current()
{
    // Closing hides the window at once but deletes it later from the event loop; the visibility
    // test keeps a window in that state from being reused.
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
    window->belongTo(QApplication::activeModalWidget());
    window->display(HelpTopic::load(id));
    // Clears just the minimized bit, so a window that was maximized comes back maximized.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
    window->m_browser->setFocus();
    return window;
}

void HelpWindow::belongTo(QWidget *owner)
{
    // Without a modal widget the window keeps the parent it has. An owner found further up the
    // chain also counts, which avoids a needless reparenting and the hiding it causes.
    if (!owner || owner == this || isOwnedBy(this, owner))
        return;
    // Both are read before setParent, which hides the window and may move it; a window not yet
    // shown has no position to restore.
    const QRect frame = geometry();
    const bool placed = isVisible();
    // A widget hides when its parent changes; showTopic shows it again.
    setParent(owner, windowFlags() | Qt::Window);
    if (placed)
        setGeometry(frame);
}

// Escape reaches the window from the browser, which leaves it alone, whether or not the window
// is the active one.
void HelpWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void HelpWindow::display(const HelpTopic &topic)
{
    m_topic = topic;
    // Set before the page, so that its relative images and links are looked up in this topic's
    // folder and not the previous one's.
    m_browser->setSearchPaths({topic.folder});
    m_browser->setHtml(topic.html);
    const QString title = m_browser->documentTitle();
    setWindowTitle(title.isEmpty() ? QStringLiteral("帮助 - Help") : title);
}

} // namespace suite

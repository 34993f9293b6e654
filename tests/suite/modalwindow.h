#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

// Hands the modal window that is up when the event loop next runs to `inspect`, then closes it
// unless `inspect` already has. Call it just before the call that opens the window: that call
// runs the window's event loop and returns only once the window is closed.
inline void whenModalShown(std::function<void(QWidget *)> inspect)
{
    QTimer::singleShot(0, [inspect = std::move(inspect)] {
        const QPointer<QWidget> modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        inspect(modal);
        if (modal && modal->isVisible())
            modal->close();
    });
}

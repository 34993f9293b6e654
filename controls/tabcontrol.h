#pragma once

#include "control.h"

#include <QList>

class QTabBar;

namespace controls {

// Tabs across the top of an area holding one page per tab; only the current tab's page shows.
// Controls of a tab are children of page(index); a page covers the whole tab control (under
// the row of tabs), so they are positioned from the tab control's top-left corner.
//
// - Tabs are numbered from 0 in the order they were added; the first tab added becomes the
//   current one.
// - An unavailable tab (setTabEnabled false) cannot be chosen by the user nor made current by
//   code (setCurrentTab ignores it); making the current tab unavailable moves the current tab
//   to the next available one, or else the previous one (it stays when no other is available).
// - currentChanged(current, previous) fires whenever the current tab changes, by the user or
//   by code.
// - Anywhere in the tab control's window, Ctrl+Tab and Ctrl+PgDn make the next available tab
//   current, Ctrl+Shift+Tab and Ctrl+PgUp the previous one, going round at either end (a window
//   holds one tab control that does this). When the focus was on the page that goes, by key
//   or by code, it moves to the first control of the new page that takes it, else to the row
//   of tabs; focus elsewhere stays where it is.
// - A tab index outside 0 .. tabCount() - 1 raises ControlError 380.
// - Type name "TabControl"; back colour role Window, initially the system button face.
class TabControl : public Control
{
    Q_OBJECT

public:
    explicit TabControl(const QString &name, QWidget *parent = nullptr);

    // Adds a tab and returns its index.
    int addTab(const QString &caption);
    int tabCount() const;
    QWidget *page(int index) const;

    QString tabCaption(int index) const;
    void setTabCaption(int index, const QString &caption);

    bool tabEnabled(int index) const;
    void setTabEnabled(int index, bool enabled);

    // -1 while there is no tab.
    int currentTab() const;
    void setCurrentTab(int index);

    // The row of tabs, for mouse input in tests.
    QTabBar *tabBar() const { return m_tabBar; }

Q_SIGNALS:
    void currentChanged(int current, int previous);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void checkIndex(int index) const;
    void showCurrentPage();
    // The next available tab `step` (1 or -1) away from the current one, going round.
    void stepTab(int step);
    void focusPage(int index);
    void placeChildren();

    QTabBar *m_tabBar;
    QList<QWidget *> m_pages;
    int m_current = -1;
};

} // namespace controls

/*
 * Joins a QTabBar with one plain widget per tab and keeps the two in step. The tab bar decides
 * which tab is current: clicks, shortcuts and code all go through it, and the handler of its
 * currentChanged updates m_current, shows the page, moves the focus and then emits the control's
 * own signal. m_pages has the same order as the tabs, so one index serves both.
 */
#include "tabcontrol.h"

#include "colorref.h"
#include "controlerror.h"

#include <QApplication>
#include <QPainter>
#include <QShortcut>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

namespace controls {

TabControl::TabControl(const QString &name, QWidget *parent)
    : Control(QStringLiteral("TabControl"), name, parent), m_tabBar(new QTabBar(this))
{
    // paintEvent draws the frame below the tabs, so the bar adds no base line.
    m_tabBar->setDrawBase(false);
    m_tabBar->setExpanding(false);
    setBackColorTarget(this, {QPalette::Window}, systemcolor::ButtonFace);
    connect(m_tabBar, &QTabBar::currentChanged, this, [this](int index) {
        const int previous = m_current;
        // Read before showCurrentPage hides the old page, since Qt takes the focus away from a
        // widget that is hidden.
        const QWidget *focused = QApplication::focusWidget();
        const bool focusOnPage = previous >= 0 && focused && m_pages.value(previous)->isAncestorOf(focused);
        m_current = index;
        showCurrentPage();
        if (focusOnPage && index >= 0)
            focusPage(index);
        if (index != previous)
            Q_EMIT currentChanged(index, previous);
    });
    const auto pageKeys = [this](const QList<QKeySequence> &keys, int step) {
        auto *shortcut = new QShortcut(this);
        shortcut->setKeys(keys);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, step] { stepTab(step); });
    };
    pageKeys({QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)}, 1);
    // Shift+Tab arrives as Backtab from a keyboard, as Tab with Shift from other sources.
    pageKeys({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
             -1);
}

int TabControl::addTab(const QString &caption)
{
    auto *pageWidget = new QWidget(this);
    m_pages.append(pageWidget);
    placeChildren();
    // Added before the tab so that the tab bar's change notification finds the page.
    const int index = m_tabBar->addTab(caption);
    // A later tab does not become current, so no notification comes; this call hides its page,
    // which would otherwise appear along with its parent.
    showCurrentPage();
    return index;
}

int TabControl::tabCount() const
{
    return m_tabBar->count();
}

QWidget *TabControl::page(int index) const
{
    checkIndex(index);
    return m_pages.at(index);
}

QString TabControl::tabCaption(int index) const
{
    checkIndex(index);
    return m_tabBar->tabText(index);
}

void TabControl::setTabCaption(int index, const QString &caption)
{
    checkIndex(index);
    m_tabBar->setTabText(index, caption);
    // A new caption can change the size the bar asks for.
    placeChildren();
}

bool TabControl::tabEnabled(int index) const
{
    checkIndex(index);
    return m_tabBar->isTabEnabled(index);
}

void TabControl::setTabEnabled(int index, bool enabled)
{
    checkIndex(index);
    m_tabBar->setTabEnabled(index, enabled);
    // m_current is read after the bar's own update, so nothing more happens if the bar has already
    // moved to another tab.
    if (enabled || index != m_current)
        return;
    // Looks right first, then left: with four tabs and tab 2 disabled, the order is 3, 1, 0.
    for (int next = index + 1; next < m_tabBar->count(); ++next) {
        if (m_tabBar->isTabEnabled(next)) {
            m_tabBar->setCurrentIndex(next);
            return;
        }
    }
    for (int previous = index - 1; previous >= 0; --previous) {
        if (m_tabBar->isTabEnabled(previous)) {
            m_tabBar->setCurrentIndex(previous);
            return;
        }
    }
}

int TabControl::currentTab() const
{
    return m_current;
}

void TabControl::setCurrentTab(int index)
{
    checkIndex(index);
    if (m_tabBar->isTabEnabled(index))
        m_tabBar->setCurrentIndex(index);
}

void TabControl::resizeEvent(QResizeEvent *event)
{
    Control::resizeEvent(event);
    placeChildren();
}

void TabControl::paintEvent(QPaintEvent *)
{
    QStyleOptionTabWidgetFrame option;
    option.initFrom(this);
    // Overlaps the bar's lowest pixel row so that tabs and frame join without a gap.
    option.rect = rect().adjusted(0, m_tabBar->height() - 1, 0, 0);
    option.tabBarSize = m_tabBar->size();
    option.shape = QTabBar::RoundedNorth;
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &option, &painter, this);
}

void TabControl::checkIndex(int index) const
{
    if (index < 0 || index >= m_tabBar->count())
        throw ControlError::standard(error::InvalidPropertyValue);
}

void TabControl::showCurrentPage()
{
    for (int index = 0; index < m_pages.size(); ++index)
        m_pages.at(index)->setVisible(index == m_current);
}

void TabControl::stepTab(int step)
{
    const int count = m_tabBar->count();
    for (int distance = 1; distance < count; ++distance) {
        // C++ keeps the sign in %, hence the added count: from tab 0 of 4 with step -1, -1 % 4 is
        // -1 and (-1 + 4) % 4 is 3. Stopping below count leaves out the current tab itself.
        const int index = ((m_current + step * distance) % count + count) % count;
        if (m_tabBar->isTabEnabled(index)) {
            m_tabBar->setCurrentIndex(index);
            return;
        }
    }
}

void TabControl::focusPage(int index)
{
    QWidget *pageWidget = m_pages.at(index);
    // The focus chain is a ring through the whole window, so widgets outside the page are skipped
    // and the loop ends back at the page.
    for (QWidget *next = pageWidget->nextInFocusChain(); next != pageWidget;
         next = next->nextInFocusChain()) {
        if (!pageWidget->isAncestorOf(next))
            continue;
        if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && next->isVisibleTo(pageWidget)) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    m_tabBar->setFocus(Qt::TabFocusReason);
}

void TabControl::placeChildren()
{
    const int barHeight = m_tabBar->sizeHint().height();
    m_tabBar->setGeometry(0, 0, width(), barHeight);
    for (QWidget *pageWidget : std::as_const(m_pages))
        pageWidget->setGeometry(rect());
    // Pages also cover the bar's area, and a newly created child lies above its siblings, so
    // without this it would hide the tabs.
    m_tabBar->raise();
}

} // namespace controls

#include "tabcontrol.h"

#include "colorref.h"
#include "controlerror.h"

#include <QPainter>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

namespace controls {

TabControl::TabControl(const QString &name, QWidget *parent)
    : Control(QStringLiteral("TabControl"), name, parent), m_tabBar(new QTabBar(this))
{
    m_tabBar->setDrawBase(false);
    m_tabBar->setExpanding(false);
    setBackColorTarget(this, {QPalette::Window}, systemcolor::ButtonFace);
    connect(m_tabBar, &QTabBar::currentChanged, this, [this](int index) {
        const int previous = m_current;
        m_current = index;
        showCurrentPage();
        if (index != previous)
            Q_EMIT currentChanged(index, previous);
    });
}

int TabControl::addTab(const QString &caption)
{
    auto *pageWidget = new QWidget(this);
    m_pages.append(pageWidget);
    placeChildren();
    // Added before the tab so that the tab bar's change notification finds the page.
    const int index = m_tabBar->addTab(caption);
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
    if (enabled || index != m_current)
        return;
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

void TabControl::placeChildren()
{
    const int barHeight = m_tabBar->sizeHint().height();
    m_tabBar->setGeometry(0, 0, width(), barHeight);
    for (QWidget *pageWidget : std::as_const(m_pages))
        pageWidget->setGeometry(rect());
    m_tabBar->raise();
}

} // namespace controls

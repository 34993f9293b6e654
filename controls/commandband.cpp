/*
 * Shows one band of the command bar as a header row, a QToolBar or a QMenu and fills it with
 * tools. The band owns its tools and its widget. In a tool bar or menu the tools' actions are
 * added to the widget directly; in a menu bar each tool gets a button that copies the state of its
 * action. Opening a menu goes back through CommandBar::openBand, where a listener can cancel it.
 */
#include "commandband.h"

#include "commandbar.h"
#include "controlerror.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QShortcut>
#include <QToolBar>
#include <QToolButton>

namespace controls {

namespace {

QWidget *createBandWidget(BandKind kind, QWidget *parent)
{
    switch (kind) {
    case BandKind::MenuBar: {
        auto *row = new QWidget(parent);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(2, 1, 2, 1);
        layout->setSpacing(0);
        // This stretch must stay the last item: it pushes the headers to the left, and
        // insertIntoRow counts on it being there.
        layout->addStretch(1);
        return row;
    }
    case BandKind::ToolBar: {
        auto *toolBar = new QToolBar(parent);
        toolBar->setMovable(false);
        toolBar->setFloatable(false);
        toolBar->setIconSize(QSize(16, 16));
        toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        return toolBar;
    }
    case BandKind::PopupMenu: {
        auto *menu = new QMenu(parent);
        menu->setToolTipsVisible(true);
        // The layout's separators are shown where the table puts them, a leading one included;
        // the items keep clear of the border, which would otherwise hide a leading separator.
        menu->setSeparatorsCollapsible(false);
        menu->setContentsMargins(0, 3, 0, 3);
        return menu;
    }
    }
    return nullptr;
}

// Inserts a widget into the header row, before its closing stretch.
void insertIntoRow(QWidget *row, QWidget *item)
{
    auto *layout = static_cast<QHBoxLayout *>(row->layout());
    layout->insertWidget(layout->count() - 1, item);
}

} // namespace

CommandBand::CommandBand(CommandBar *bar, const BandDefinition &definition)
    : m_bar(bar), m_name(definition.name), m_kind(definition.kind),
      m_widget(createBandWidget(definition.kind, bar))
{
    // The widget has to exist before setCaption runs, because the caption is also written to the
    // widget.
    m_widget->setObjectName(definition.name);
    setCaption(definition.caption);
}

CommandBand::~CommandBand()
{
    // Members are destroyed after the destructor's body, so without this line the tools would
    // outlive the widget that shows them.
    m_tools.clear();
    delete m_widget;
}

void CommandBand::setCaption(const QString &caption)
{
    m_caption = caption;
    if (QMenu *popup = menu())
        popup->setTitle(caption);
    else
        m_widget->setWindowTitle(caption);
}

bool CommandBand::visible() const
{
    // isHidden tells whether the band itself was hidden, while isVisible also needs every ancestor
    // to be shown. A docked band therefore counts as visible even before its window appears.
    return m_kind == BandKind::PopupMenu ? m_widget->isVisible() : !m_widget->isHidden();
}

void CommandBand::setVisible(bool visible)
{
    if (m_kind != BandKind::PopupMenu) {
        m_widget->setVisible(visible);
        return;
    }
    // Opening by name runs the bar's bandOpening signal, so the band may stay closed after
    // setVisible(true).
    if (visible)
        m_bar->openBand(m_name);
    else
        m_widget->hide();
}

QList<CommandTool *> CommandBand::tools() const
{
    QList<CommandTool *> list;
    for (const std::unique_ptr<CommandTool> &tool : m_tools)
        list.append(tool.get());
    return list;
}

CommandTool *CommandBand::tool(const QString &name) const
{
    CommandTool *found = findTool(name);
    if (!found)
        throw ControlError::standard(error::ElementNotFound);
    return found;
}

CommandTool *CommandBand::findTool(const QString &name) const
{
    for (const std::unique_ptr<CommandTool> &tool : m_tools) {
        if (tool->name().compare(name, Qt::CaseInsensitive) == 0)
            return tool.get();
    }
    return nullptr;
}

QMenu *CommandBand::menu() const
{
    // The cast matches createBandWidget, which makes a QMenu for this kind.
    return m_kind == BandKind::PopupMenu ? static_cast<QMenu *>(m_widget) : nullptr;
}

QToolButton *CommandBand::headerButton(const QString &toolName) const
{
    for (QToolButton *button : m_headerButtons) {
        // addHeader stores the tool's name as the button's object name, which is what is compared
        // here.
        if (button->objectName().compare(toolName, Qt::CaseInsensitive) == 0)
            return button;
    }
    return nullptr;
}

CommandTool *CommandBand::addTool(const ToolDefinition &definition)
{
    // Names must be unique within a band, ignoring case: "Save" and "SAVE" clash. The same name in
    // another band is allowed.
    if (findTool(definition.name))
        throw ControlError::standard(error::KeyNotUnique);
    m_tools.push_back(std::make_unique<CommandTool>(this, definition.name, definition.opensBand,
                                                    definition.shortcut, definition.separatorBefore));
    // The tool lives on the heap, so this pointer stays valid when the vector grows.
    CommandTool *tool = m_tools.back().get();
    tool->setCaption(definition.caption);
    tool->setHint(definition.hint);
    tool->setIcon(definition.icon);
    if (m_kind == BandKind::MenuBar) {
        addHeader(tool);
    } else {
        // The separator is added first so that it stands before its tool.
        if (tool->separator())
            m_widget->addAction(tool->separator());
        m_widget->addAction(tool->action());
    }
    return tool;
}

void CommandBand::addHeader(CommandTool *tool)
{
    if (QAction *separator = tool->separator()) {
        auto *line = new QFrame(m_widget);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        insertIntoRow(m_widget, line);
        // A row layout cannot show a separator action, so the line stands in for it and follows
        // its visibility. With the line as context, the connection ends when the line is
        // destroyed.
        QObject::connect(separator, &QAction::changed, line,
                         [line, separator] { line->setVisible(separator->isVisible()); });
    }
    auto *button = new QToolButton(m_widget);
    button->setObjectName(tool->name());
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Without focus, a click on a header leaves the keyboard focus in the control that had it.
    button->setFocusPolicy(Qt::NoFocus);
    insertIntoRow(m_widget, button);
    m_headerButtons.append(button);
    // The access key opens the menu at once; the button's own access key would only press it
    // after a short animation.
    auto *accessKey = new QShortcut(button);
    QAction *action = tool->action();
    auto mirror = [button, accessKey, action, tool] {
        button->setText(action->text());
        // Must follow setText, which gives the button a shortcut of its own from the "&" in the
        // text.
        button->setShortcut(QKeySequence());
        button->setToolTip(tool->hint());
        button->setVisible(action->isVisible());
        button->setEnabled(action->isEnabled());
        // A text such as "&File" gives Alt+F; a text without "&" gives an empty key and so no
        // access key.
        accessKey->setKey(QKeySequence::mnemonic(action->text()));
    };
    // The changed signal reports later changes only, so the present state is copied once by hand.
    mirror();
    QObject::connect(action, &QAction::changed, button, mirror);
    // A header without a band of its own is a command like any other tool.
    const QString opens = tool->opensBand();
    CommandBar *bar = m_bar;
    auto activate = [bar, opens, action] {
        // Triggering the action takes the same path as a menu or tool bar entry, up to the bar's
        // toolClicked signal.
        if (opens.isEmpty())
            action->trigger();
        else
            bar->openBand(opens);
    };
    QObject::connect(button, &QToolButton::clicked, bar, activate);
    QObject::connect(accessKey, &QShortcut::activated, bar, activate);
}

} // namespace controls

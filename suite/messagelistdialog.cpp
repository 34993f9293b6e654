/*
 * Puts a filled message list above an OK button that accepts the dialog. The list gets its content
 * before it joins the layout, so the dialog's first size can follow the sizeHint() of the real
 * rows.
 */
#include "messagelistdialog.h"

#include "messagelist.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace suite {

MessageListDialog::MessageListDialog(const MessageListContent &content, QWidget *parent)
    : QDialog(parent), m_list(new MessageList(this))
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(content.caption);
    setSizeGripEnabled(true);
    m_list->setContent(content.titles, content.widths, content.rows);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { accept(); });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
}

} // namespace suite

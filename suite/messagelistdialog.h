#pragma once

#include <QDialog>

namespace suite {

class MessageList;

// What a message-list window shows: its title, the column titles, the column widths in pixels
// (one per title; 0 sizes the column to its texts) and the rows, one cell per column.
struct MessageListContent
{
    QString caption;
    QStringList titles;
    QList<int> widths;
    QList<QStringList> rows;
};

// The message-list window: the list of lines and an OK button, resizable.
class MessageListDialog : public QDialog
{
public:
    static constexpr auto name = "MessageListDialog";

    explicit MessageListDialog(const MessageListContent &content, QWidget *parent = nullptr);

    MessageList *list() const { return m_list; }

private:
    MessageList *m_list;
};

} // namespace suite

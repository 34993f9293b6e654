#pragma once

#include "automation/object.h"
#include "messagelistdialog.h"

#include <QHash>

namespace suite {

// The message-list window ("W2Displayer.DispBuilder"), filled and shown once per use:
//   Cols (read and write): the number of columns, 1 to maxColumns (1 at first);
//   Titles (read and write): the column titles, each followed by "|" ("提示信息|");
//   Caption (read and write): the window title; empty (at first) means messageTitle();
//   SetColWidth(column, twips): the width of a 1-based column; 0 sizes it to its texts;
//   Add(row): one line, each cell preceded by "|" ("|第 1 行"); the last column takes the rest;
//   Show([mode]): 1 (the default) shows the window modally and returns when it is closed,
//   0 shows it and returns at once. With no line added Show shows nothing.
// Other column numbers, negative widths and other modes raise 5. Lines past maxLines are only
// counted, and the window ends with a line saying how many there were; a line is cut after
// maxLineLength characters.
class DispBuilder : public automation::Dispatchable<DispBuilder>
{
public:
    static constexpr auto progId = u"W2Displayer.DispBuilder";
    static constexpr qint32 maxColumns = 64;
    static constexpr qsizetype maxLines = 10000;
    static constexpr qsizetype maxLineLength = 32767;
    static constexpr qint32 Modeless = 0;
    static constexpr qint32 Modal = 1;

    static const automation::MemberTable<DispBuilder> &members();

    QString typeName() const override { return QStringLiteral("DispBuilder"); }

    qint32 columns() const { return m_columns; }
    void setColumns(qint32 columns);
    const QString &titles() const { return m_titles; }
    void setTitles(const QString &titles) { m_titles = titles; }
    QString caption() const;
    void setCaption(const QString &caption) { m_caption = caption; }
    void setColumnWidth(qint32 column, qint32 twips);
    void add(const QString &row);

    // What Show displays, with the widths converted to pixels.
    MessageListContent content() const;
    void show(qint32 mode);

private:
    qint32 m_columns = 1;
    QString m_titles;
    QString m_caption;
    QHash<qint32, qint32> m_widths;
    QStringList m_lines;
    qsizetype m_droppedLines = 0;
};

} // namespace suite

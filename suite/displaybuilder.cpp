/*
 * Collects the lines, titles, column widths and caption of a message list and shows them in a
 * dialog. Automation callers reach it through the member table. Lines and titles are stored as
 * given, apart from the length limits in add(); only content() splits them by the current column
 * count and turns twips into pixels, so Cols may still change after lines were added.
 */
#include "displaybuilder.h"

#include "automation/automationerror.h"
#include "automation/conversions.h"
#include "controls/twips.h"
#include "messagetitle.h"

#include <QApplication>

namespace suite {

using namespace automation;

namespace {

[[noreturn]] void raiseInvalid(const QString &description)
{
    throw AutomationError(error::InvalidProcedureCall, description, QString::fromUtf16(DispBuilder::progId));
}

// "a|b|" gives "a" and "b": every title is followed by a bar.
QStringList titlesOf(const QString &titles, qint32 columns)
{
    QStringList split = titles.split(u'|');
    // The closing bar leaves one empty entry at the end, which is dropped. The resize then pads or
    // cuts: "a|b|" for three columns gives "a", "b" and an empty title.
    if (split.size() > 1 && split.constLast().isEmpty())
        split.removeLast();
    split.resize(columns);
    return split;
}

// "|a|b" gives "a" and "b": every cell is preceded by a bar, and the last column takes the rest.
QStringList cellsOf(QStringView row, qint32 columns)
{
    if (row.startsWith(u'|'))
        row = row.mid(1);
    QStringList cells;
    // Stopping one cell short keeps further bars as text of the last column: "|a|b|c" for two
    // columns gives "a" and "b|c". A row with too few bars gives fewer cells and is not padded.
    while (cells.size() < columns - 1) {
        const qsizetype bar = row.indexOf(u'|');
        if (bar < 0)
            break;
        cells.append(row.left(bar).toString());
        row = row.mid(bar + 1);
    }
    cells.append(row.toString());
    return cells;
}

} // namespace

void DispBuilder::setColumns(qint32 columns)
{
    if (columns < 1 || columns > maxColumns)
        raiseInvalid(QStringLiteral("Cols must be between 1 and %1").arg(maxColumns));
    m_columns = columns;
}

QString DispBuilder::caption() const
{
    return m_caption.isEmpty() ? messageTitle() : m_caption;
}

void DispBuilder::setColumnWidth(qint32 column, qint32 twips)
{
    // Checked against maxColumns and not the current count, so a width may be set before Cols.
    // content() passes over widths beyond the count.
    if (column < 1 || column > maxColumns)
        raiseInvalid(QStringLiteral("The column must be between 1 and %1").arg(maxColumns));
    if (twips < 0)
        raiseInvalid(QStringLiteral("A column width cannot be negative"));
    m_widths.insert(column, twips);
}

void DispBuilder::add(const QString &row)
{
    // Lines past the limit are only counted, which bounds the memory used; content() reports their
    // number in one extra row.
    if (m_lines.size() >= maxLines) {
        ++m_droppedLines;
        return;
    }
    m_lines.append(row.size() > maxLineLength ? row.left(maxLineLength) + u'…' : row);
}

MessageListContent DispBuilder::content() const
{
    MessageListContent content;
    content.caption = caption();
    content.titles = titlesOf(m_titles, m_columns);
    for (qint32 column = 1; column <= m_columns; ++column) {
        // A column whose width was never set reads as 0 here, the same as one set to 0.
        const qint32 twips = m_widths.value(column);
        content.widths.append(twips > 0 ? controls::twipsToPixelsX(twips) : 0);
    }
    content.rows.reserve(m_lines.size() + 1);
    for (const QString &line : m_lines)
        content.rows.append(cellsOf(line, m_columns));
    if (m_droppedLines > 0)
        content.rows.append({QStringLiteral("… %1 more lines not shown").arg(m_droppedLines)});
    return content;
}

void DispBuilder::show(qint32 mode)
{
    if (mode != Modal && mode != Modeless)
        raiseInvalid(QStringLiteral("Show takes 1 (modal) or 0 (modeless), not %1").arg(mode));
    // The mode is checked before this, so a wrong one raises even for an empty list. An empty list
    // returns before the check below and so needs no window system.
    if (m_lines.isEmpty())
        return;
    // The cast fails for a plain QCoreApplication as well as for none at all; widgets need a
    // QApplication.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        raiseInvalid(QStringLiteral("A message list needs a window system"));
    if (mode == Modal) {
        MessageListDialog dialog(content(), QApplication::activeWindow());
        dialog.exec();
        return;
    }
    // A modeless dialog outlives this call, so it is on the heap and deletes itself when closed.
    // Its content was built for it just now, so lines added later do not appear in it.
    auto *dialog = new MessageListDialog(content(), QApplication::activeWindow());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

const MemberTable<DispBuilder> &DispBuilder::members()
{
    static const MemberTable<DispBuilder> table = [] {
        MemberTable<DispBuilder> t;
        t.property(
            QStringLiteral("Cols"), [](DispBuilder &self, Arguments &) { return Variant(self.columns()); },
            [](DispBuilder &self, Arguments &, const Variant &value) { self.setColumns(CLng(value)); });
        t.property(
            QStringLiteral("Titles"), [](DispBuilder &self, Arguments &) { return Variant(self.titles()); },
            [](DispBuilder &self, Arguments &, const Variant &value) { self.setTitles(CStr(value)); });
        t.property(
            QStringLiteral("Caption"), [](DispBuilder &self, Arguments &) { return Variant(self.caption()); },
            [](DispBuilder &self, Arguments &, const Variant &value) { self.setCaption(CStr(value)); });
        t.method(QStringLiteral("SetColWidth"), 2, 2, [](DispBuilder &self, Arguments &args) {
            self.setColumnWidth(CLng(args.at(0)), CLng(args.at(1)));
            return Variant();
        });
        t.method(QStringLiteral("Add"), 1, 1, [](DispBuilder &self, Arguments &args) {
            self.add(CStr(args.at(0)));
            return Variant();
        });
        t.method(QStringLiteral("Show"), 0, 1, [](DispBuilder &self, Arguments &args) {
            self.show(CLng(optionalArg(args, 0, DispBuilder::Modal)));
            return Variant();
        });
        return t;
    }();
    return table;
}

} // namespace suite

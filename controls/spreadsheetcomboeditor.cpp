#include "spreadsheetcomboeditor.h"

#include <QAbstractProxyModel>
#include <QCompleter>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QSignalBlocker>
#include <QStringListModel>
#include <QStyle>
#include <QTableView>

namespace controls {

namespace {

// A one-column list whose rows all have one height. A list view would lay out every entry
// before showing any; a table's rows are placed without visiting the entries.
QTableView *entryList(const QFontMetrics &metrics)
{
    auto *list = new QTableView;
    list->horizontalHeader()->hide();
    list->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    list->verticalHeader()->hide();
    list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list->verticalHeader()->setMinimumSectionSize(1);
    list->verticalHeader()->setDefaultSectionSize(metrics.height() + 4);
    list->setShowGrid(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setWordWrap(false);
    return list;
}

// The list of the entries that match the typed text, which changes at every key: laid out in
// batches, so that a key costs the first rows only, and shown from its top.
QListView *matchList()
{
    auto *list = new QListView;
    list->setUniformItemSizes(true);
    list->setLayoutMode(QListView::Batched);
    list->setBatchSize(200);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

// The width a list needs to show its longest entry in the widget's font.
int listWidth(const QStringList &entries, const QWidget &widget)
{
    qsizetype longest = 0;
    for (qsizetype row = 1; row < entries.size(); ++row) {
        if (entries.at(row).size() > entries.at(longest).size())
            longest = row;
    }
    const QString text = entries.isEmpty() ? QString() : entries.at(longest);
    const QStyle *style = widget.style();
    const int textMargins = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &widget) + 1);
    const int frames = 4 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &widget);
    return widget.fontMetrics().horizontalAdvance(text) + textMargins + frames +
           style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &widget);
}

bool isReturn(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

bool isTyping(const QKeyEvent *key)
{
    const QString text = key->text();
    return !text.isEmpty() && text.at(0).isPrint() &&
           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

} // namespace

SpreadsheetComboEditor::SpreadsheetComboEditor(std::shared_ptr<QStringListModel> items, QWidget *parent)
    : QComboBox(parent), m_items(std::move(items))
{
    // Sizing to the contents would measure every entry of a list that can be very long.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setModel(m_items.get());
    setView(entryList(fontMetrics()));
    view()->installEventFilter(this);

    auto *completer = new QCompleter(m_items.get(), this);
    completer->setFilterMode(Qt::MatchContains);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setPopup(matchList());
    setCompleter(completer);

    // Both lists show the longest entry whole, however narrow the cell.
    const int width = listWidth(m_items->stringList(), *this);
    view()->setMinimumWidth(width);
    completer->popup()->setMinimumWidth(width);
    completer->popup()->installEventFilter(this);
    connect(completer->completionModel(), &QAbstractItemModel::modelReset, this,
            [this] { highlightBestMatch(); });

    // The box itself would search the whole list for the typed text each time the line loses
    // focus; choice() searches once, when the cell takes the text.
    disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { m_edited = true; });
    connect(this, &QComboBox::activated, this, [this] { m_edited = true; });
}

void SpreadsheetComboEditor::showText(const QString &text)
{
    setCurrentIndex(entryRow(text));
    lineEdit()->setText(text);
    lineEdit()->selectAll();
    m_edited = false;
}

std::optional<QString> SpreadsheetComboEditor::choice() const
{
    if (!m_edited)
        return std::nullopt;
    const QString text = lineEdit()->text();
    if (text.isEmpty())
        return text;
    int entry = findEntry(text, Qt::CaseSensitive);
    if (entry < 0)
        entry = findEntry(text, Qt::CaseInsensitive);
    if (entry < 0)
        return std::nullopt;
    return itemText(entry);
}

int SpreadsheetComboEditor::findEntry(const QString &text, Qt::CaseSensitivity sensitivity) const
{
    const QStringList entries = m_items->stringList();
    for (qsizetype row = 0; row < entries.size(); ++row) {
        const QString &entry = entries.at(row);
        if (entry.size() == text.size() && entry.compare(text, sensitivity) == 0)
            return int(row);
    }
    return -1;
}

// The completer filters anew at every key. The match highlighted is the entry the typed text
// names (letter case ignored), else the first that starts with it, else the first match; it is
// highlighted without going through the selection's notification, which would put the entry
// into the line.
void SpreadsheetComboEditor::highlightBestMatch()
{
    QAbstractItemView *matches = completer()->popup();
    const QString text = lineEdit()->text();
    QModelIndex best = matches->model()->index(0, 0);
    // An erased line offers every entry and means the empty text.
    if (!best.isValid() || text.isEmpty())
        return;
    int entry = findEntry(text, Qt::CaseSensitive);
    if (entry < 0)
        entry = findEntry(text, Qt::CaseInsensitive);
    if (entry < 0)
        entry = findStart(text);
    const auto *filtered = qobject_cast<const QAbstractProxyModel *>(completer()->completionModel());
    if (entry >= 0 && filtered) {
        const QModelIndex mapped = filtered->mapFromSource(m_items->index(entry));
        if (mapped.isValid())
            best = mapped;
    }
    const QSignalBlocker quiet(matches->selectionModel());
    matches->selectionModel()->setCurrentIndex(best, QItemSelectionModel::ClearAndSelect);
    matches->scrollTo(best);
    matches->viewport()->update();
}

int SpreadsheetComboEditor::findStart(const QString &text) const
{
    const QStringList entries = m_items->stringList();
    for (qsizetype row = 0; row < entries.size(); ++row) {
        if (entries.at(row).startsWith(text, Qt::CaseInsensitive))
            return int(row);
    }
    return -1;
}

void SpreadsheetComboEditor::takeHighlightedMatch()
{
    QAbstractItemView *matches = completer()->popup();
    const QModelIndex highlighted = matches->currentIndex();
    if (!highlighted.isValid() || !matches->selectionModel()->isSelected(highlighted))
        return;
    lineEdit()->setText(highlighted.data(Qt::EditRole).toString());
    m_edited = true;
}

bool SpreadsheetComboEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QComboBox::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Return in the full list picks only the entry it shows as current.
    if (watched == completer()->popup())
        m_returnPressed = isReturn(key);
    else if (watched == view())
        m_returnPressed = isReturn(key) && view()->currentIndex().isValid();
    // A key typed into the open full list starts a new filter in the line instead.
    if (watched == view() && isTyping(key)) {
        hidePopup();
        lineEdit()->selectAll();
        keyPressEvent(key);
        return true;
    }
    // Return in the list of matches confirms the entry highlighted there.
    if (watched == completer()->popup() && isReturn(key)) {
        takeHighlightedMatch();
        completer()->popup()->hide();
        Q_EMIT confirmed();
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}

} // namespace controls

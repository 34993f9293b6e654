#pragma once

#include <QComboBox>

#include <memory>
#include <optional>

class QStringListModel;

namespace controls {

// The editor of a combo-box cell: a drop-down list over a shared item list whose text line
// filters the entries as the user types: a list under the line offers the entries that
// contain the typed text, letter case ignored, one of them highlighted: the entry the text
// names, else the first that starts with it, else the first (the line keeps the typed text
// until the user moves the highlight). A key typed while the full list is open
// closes it and starts a new filter in the line. Both lists are wide enough for the longest
// entry.
//
// activated() fires when the user picks an entry (from either list or with the arrow keys),
// confirmed() when they press Return in the list of matches, which puts the highlighted entry
// into the line first (Return in the box itself is left to the delegate, as for every
// editor). returnPressed() answers whether the last key pressed in either list was Return.
class SpreadsheetComboEditor : public QComboBox
{
    Q_OBJECT

public:
    SpreadsheetComboEditor(std::shared_ptr<QStringListModel> items, QWidget *parent);

    // Shows the cell's text, selected so that typing replaces it, and forgets the user's edits.
    void showText(const QString &text);
    // The text the cell may take from the user: nullopt until they typed or picked, then the
    // empty text or the entry the line names (letter case ignored, the entry's own spelling
    // answered), and nullopt for any other text.
    std::optional<QString> choice() const;
    // The row of the entry spelt exactly as the text, -1 when there is none.
    int entryRow(const QString &text) const { return findEntry(text, Qt::CaseSensitive); }
    bool returnPressed() const { return m_returnPressed; }

Q_SIGNALS:
    void confirmed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Searches the list itself: the model's generic search costs a variant per entry.
    int findEntry(const QString &text, Qt::CaseSensitivity sensitivity) const;
    // The first entry that starts with the text, letter case ignored; -1 when there is none.
    int findStart(const QString &text) const;
    void highlightBestMatch();
    void takeHighlightedMatch();

    std::shared_ptr<QStringListModel> m_items;
    bool m_edited = false;
    bool m_returnPressed = false;
};

} // namespace controls

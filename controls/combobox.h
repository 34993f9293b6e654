#pragma once

#include "control.h"
#include "lockable.h"

class QComboBox;

namespace controls {

// A drop-down list: the user picks one of its entries and cannot type a text of their own.
//
// - Entries are numbered from 0 in the order they were added; listIndex() is -1 when none is
//   selected (also after clear()).
// - clicked() fires when the user picks an entry (also the one already selected) and on every
//   setListIndex, also when set by code and when the index does not change. clear() fires
//   nothing.
// - setText selects the first entry whose text equals the given text exactly (letter case
//   counts), through setListIndex; with no such entry it sets the list index to -1.
// - A locked box keeps its focus but does not open its list nor change its selection on keys
//   or the wheel; code still can.
// - Type name "ComboBox"; back colour roles Base and Button, initially the system window colour.
class ComboBox : public Control, public Lockable
{
    Q_OBJECT

public:
    explicit ComboBox(const QString &name, QWidget *parent = nullptr);

    void addItem(const QString &text);
    void clear();
    int listCount() const;
    // The entry's text; an index outside 0 .. listCount() - 1 raises ControlError 381.
    QString list(int index) const;

    int listIndex() const;
    // An index outside -1 .. listCount() - 1 raises ControlError 380 and changes nothing.
    void setListIndex(int index);

    // The selected entry's text, empty when none is selected.
    QString text() const;
    void setText(const QString &text);

    bool locked() const override;
    void setLocked(bool locked) override;

    // The list widget, for keyboard and mouse input in tests.
    QComboBox *editor() const;

Q_SIGNALS:
    void clicked();

private:
    QComboBox *m_combo;
};

} // namespace controls

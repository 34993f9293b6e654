/*
 * Wraps a QComboBox as a pick-only list that can be locked against the user. The Qt widget holds
 * the entries and the current index; the control adds range checks, raised as ControlError, and
 * the clicked signal. Picks by the user arrive through activated, picks by code through
 * setListIndex, which setText uses too.
 */
#include "combobox.h"

#include "colorref.h"
#include "controlerror.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QWheelEvent>

namespace controls {

namespace {

// Stops user input while locked by overriding the event handlers. setCurrentIndex is left alone,
// so code can still change the selection.
class LockableComboBox : public QComboBox
{
public:
    using QComboBox::QComboBox;

    bool isLocked() const { return m_locked; }
    void setLocked(bool locked) { m_locked = locked; }

    void showPopup() override
    {
        if (!m_locked)
            QComboBox::showPopup();
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Tab and Backtab pass even when locked, or the keyboard focus could not leave the box.
        const bool movesFocus = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
        if (m_locked && !movesFocus) {
            // An ignored key event goes on to the parent widget, so keys handled there keep
            // working.
            event->ignore();
            return;
        }
        QComboBox::keyPressEvent(event);
    }

    void wheelEvent(QWheelEvent *event) override
    {
        if (m_locked) {
            event->ignore();
            return;
        }
        QComboBox::wheelEvent(event);
    }

private:
    bool m_locked = false;
};

LockableComboBox *lockable(QComboBox *combo)
{
    // The cast holds because the constructor creates m_combo as a LockableComboBox and nothing
    // replaces it.
    return static_cast<LockableComboBox *>(combo);
}

} // namespace

ComboBox::ComboBox(const QString &name, QWidget *parent)
    : Control(QStringLiteral("ComboBox"), name, parent), m_combo(new LockableComboBox(this))
{
    m_combo->setEditable(false);
    setContentWidget(m_combo);
    setFocusProxy(m_combo);
    setBackColorTarget(m_combo, {QPalette::Base, QPalette::Button}, systemcolor::Window);
    // Qt emits activated for the user's picks only, not for setCurrentIndex, so setListIndex has
    // to emit clicked itself.
    connect(m_combo, &QComboBox::activated, this, [this] { Q_EMIT clicked(); });
}

void ComboBox::addItem(const QString &text)
{
    m_combo->addItem(text);
    // A list that was empty would otherwise select its first entry.
    if (m_combo->count() == 1)
        m_combo->setCurrentIndex(-1);
}

void ComboBox::clear()
{
    m_combo->clear();
}

int ComboBox::listCount() const
{
    return m_combo->count();
}

QString ComboBox::list(int index) const
{
    if (index < 0 || index >= m_combo->count())
        throw ControlError::standard(error::InvalidPropertyArrayIndex);
    return m_combo->itemText(index);
}

int ComboBox::listIndex() const
{
    return m_combo->currentIndex();
}

void ComboBox::setListIndex(int index)
{
    // -1 is allowed and clears the selection; with 3 entries the valid range is -1 to 2.
    if (index < -1 || index >= m_combo->count())
        throw ControlError::standard(error::InvalidPropertyValue);
    m_combo->setCurrentIndex(index);
    Q_EMIT clicked();
}

QString ComboBox::text() const
{
    return m_combo->currentIndex() < 0 ? QString() : m_combo->currentText();
}

void ComboBox::setText(const QString &text)
{
    // findText answers -1 when nothing matches, which setListIndex accepts as no selection, so an
    // unknown text raises no error.
    setListIndex(m_combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

bool ComboBox::locked() const
{
    return lockable(m_combo)->isLocked();
}

void ComboBox::setLocked(bool locked)
{
    lockable(m_combo)->setLocked(locked);
}

QComboBox *ComboBox::editor() const
{
    return m_combo;
}

} // namespace controls

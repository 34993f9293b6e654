/*
 * Puts one text interface over either a one-line or a multi-line Qt editor, chosen at
 * construction; the methods branch on m_multiLine. Both editors ask acceptsLength before taking a
 * user's edit, while setText raises m_settingText to pass the limit. Their change signals meet in
 * editorTextChanged, which compares with m_shownText and emits changed. The multi-line editor
 * holds breaks as a single LF but callers see CR LF, so lengths and positions are converted in
 * between.
 */
#include "textbox.h"

#include "colorref.h"
#include "controlerror.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QValidator>

#include <algorithm>
#include <functional>

namespace controls {

namespace {

// Length of a multi-line text as the box reports it: every line break counts as CR LF.
qsizetype reportedLength(const QString &plainText)
{
    return plainText.size() + plainText.count(QLatin1Char('\n'));
}

QString normalizedLineBreaks(QString text)
{
    // Pairs go first; replacing lone CRs first would turn each pair into two breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// Refuses a single-line edit whose result the box does not accept.
class LengthValidator : public QValidator
{
public:
    LengthValidator(std::function<bool(qsizetype)> accepts, QObject *parent)
        : QValidator(parent), m_accepts(std::move(accepts))
    {}

    State validate(QString &input, int &) const override
    {
        // Sees the whole text as it would be after the edit; on Invalid, QLineEdit keeps the old
        // one.
        return m_accepts(input.size()) ? Acceptable : Invalid;
    }

private:
    std::function<bool(qsizetype)> m_accepts;
};

// A plain text editor that refuses typed, pasted and composed text that would not fit.
class LimitedPlainTextEdit : public QPlainTextEdit
{
public:
    LimitedPlainTextEdit(std::function<bool(qsizetype)> accepts, QWidget *parent)
        : QPlainTextEdit(parent), m_accepts(std::move(accepts))
    {}

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (!isReadOnly() && !fits(insertedLength(event))) {
            // Accepted so that the refused key does not travel on to the parent widget.
            event->accept();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }

    void insertFromMimeData(const QMimeData *source) override
    {
        // A paste that is too long is refused whole, not cut to fit.
        if (source->hasText() && !fits(reportedLength(normalizedLineBreaks(source->text()))))
            return;
        QPlainTextEdit::insertFromMimeData(source);
    }

    void inputMethodEvent(QInputMethodEvent *event) override
    {
        if (!event->commitString().isEmpty() && !fits(event->commitString().size()))
            event->setCommitString(QString());
        QPlainTextEdit::inputMethodEvent(event);
    }

private:
    static qsizetype insertedLength(const QKeyEvent *event)
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            return 2;
        const QString text = event->text();
        // Arrows, Backspace and control characters insert nothing and count 0, so fits() lets them
        // through even in a full box.
        if (text.isEmpty() || !text.at(0).isPrint())
            return 0;
        return text.size();
    }

    bool fits(qsizetype inserted) const
    {
        if (inserted == 0)
            return true;
        // The insertion replaces the selection, so that length comes off: 10 units with 3 selected
        // and 2 typed make 9. selectedText() marks breaks with a paragraph separator, which must
        // become LF to be counted.
        const qsizetype selected =
            reportedLength(textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')));
        return m_accepts(reportedLength(toPlainText()) - selected + inserted);
    }

    std::function<bool(qsizetype)> m_accepts;
};

} // namespace

TextBox::TextBox(const QString &name, QWidget *parent, Lines lines)
    : Control(QStringLiteral("TextBox"), name, parent)
{
    auto accepts = [this](qsizetype length) { return acceptsLength(length); };
    QWidget *editorWidget = nullptr;
    if (lines == Lines::Multi) {
        m_multiLine = new LimitedPlainTextEdit(accepts, this);
        m_multiLine->setTabChangesFocus(true);
        connect(m_multiLine, &QPlainTextEdit::textChanged, this, [this] { editorTextChanged(); });
        editorWidget = m_multiLine;
    } else {
        m_singleLine = new QLineEdit(this);
        m_singleLine->setValidator(new LengthValidator(accepts, m_singleLine));
        connect(m_singleLine, &QLineEdit::textChanged, this, [this] { editorTextChanged(); });
        editorWidget = m_singleLine;
    }
    setContentWidget(editorWidget);
    setFocusProxy(editorWidget);
    setBackColorTarget(editorWidget, {QPalette::Base}, systemcolor::Window);
}

QString TextBox::text() const
{
    if (m_multiLine)
        return m_multiLine->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return m_singleLine->text();
}

void TextBox::setText(const QString &text)
{
    // Restoring the old value instead of false keeps the limit off for an outer setText when a
    // changed() handler calls setText again.
    const bool outerSetting = m_settingText;
    m_settingText = true;
    if (m_multiLine) {
        const QString plain = normalizedLineBreaks(text);
        // setPlainText resets the cursor and the undo history, so an equal text is left alone.
        if (plain != m_multiLine->toPlainText()) {
            m_multiLine->setPlainText(plain);
            m_multiLine->moveCursor(QTextCursor::End);
        }
    } else {
        m_singleLine->setText(text);
    }
    m_settingText = outerSetting;
}

void TextBox::setMaxLength(int length)
{
    if (length < 0)
        throw ControlError::standard(error::InvalidPropertyValue);
    m_maxLength = length;
}

int TextBox::selStart() const
{
    if (!m_multiLine)
        return m_singleLine->cursorPosition();
    const int position = m_multiLine->textCursor().position();
    // Each break before the cursor adds one: at the end of "ab", LF, "c", position 4 is reported
    // as 5.
    return position + int(m_multiLine->toPlainText().left(position).count(QLatin1Char('\n')));
}

void TextBox::setSelStart(int start)
{
    if (!m_multiLine) {
        m_singleLine->setCursorPosition(std::clamp(start, 0, int(m_singleLine->text().size())));
        return;
    }
    const QString plain = m_multiLine->toPlainText();
    int position = 0;
    // Counts a break as 2 units, so a start between CR and LF lands after the break: in "ab", LF,
    // "c", start 3 gives position 3. Negative starts give 0, large ones the end.
    for (int units = 0; position < plain.size() && units < start; ++position)
        units += plain.at(position) == QLatin1Char('\n') ? 2 : 1;
    QTextCursor cursor = m_multiLine->textCursor();
    cursor.setPosition(position);
    m_multiLine->setTextCursor(cursor);
}

bool TextBox::locked() const
{
    return m_multiLine ? m_multiLine->isReadOnly() : m_singleLine->isReadOnly();
}

void TextBox::setLocked(bool locked)
{
    if (m_multiLine)
        m_multiLine->setReadOnly(locked);
    else
        m_singleLine->setReadOnly(locked);
}

QWidget *TextBox::editor() const
{
    return m_multiLine ? static_cast<QWidget *>(m_multiLine) : m_singleLine;
}

bool TextBox::acceptsLength(qsizetype newLength) const
{
    if (m_settingText || m_maxLength == 0)
        return true;
    // A text already over the limit may be edited as long as it does not grow: with limit 5 and 8
    // units shown, 8 passes and 9 is refused.
    return newLength <= m_maxLength || newLength <= m_shownText.size();
}

void TextBox::editorTextChanged()
{
    const QString current = text();
    if (current == m_shownText)
        return;
    // Stored before the signal, so a handler that sets the text again is compared with the current
    // state.
    m_shownText = current;
    Q_EMIT changed();
}

} // namespace controls

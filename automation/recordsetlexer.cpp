/*
 * Turns criteria or sort text into a token list in one pass from left to right. run() skips blanks
 * and next() picks a reader by the first character; each reader moves the shared position m_at
 * past what it consumed, which is what ends the loop. Malformed text leaves through raiseSyntax().
 * The closing End token lets a parser look at the token after the current one without a bounds
 * check.
 */
#include "recordsetlexer.h"

#include "automationerror.h"
#include "conversions.h"
#include "recordseterrors.h"

#include <QStringList>

#include <optional>

namespace automation {

namespace {

[[noreturn]] void raiseSyntax()
{
    raiseRecordsetError(error::InvalidArgument);
}

// These characters end a bare word or a number. Apart from blanks, each has its own case in
// next(), so word() always starts on an ordinary character and moves forward; a character added
// here needs a case there too.
bool isSpecial(QChar c)
{
    return c.isSpace() || QStringView(u"()[],=<>'#").contains(c);
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// CDate() gets the first try, and its error only means that the US formats are tried next. The
// caller decides what an empty result means.
std::optional<QDateTime> readDate(const QString &text)
{
    try {
        return CDate(text);
    } catch (const AutomationError &) {
    }
    static const QStringList usFormats = {QStringLiteral("M/d/yyyy H:mm:ss"), QStringLiteral("M/d/yyyy H:mm"),
                                          QStringLiteral("M/d/yyyy")};
    for (const QString &format : usFormats) {
        QDateTime parsed = QDateTime::fromString(text.trimmed(), format);
        if (parsed.isValid()) {
            // Relabels the parsed clock time as UTC without shifting it, so 9:30 stays 9:30
            // whatever the local zone.
            parsed.setTimeSpec(Qt::UTC);
            return parsed;
        }
    }
    return std::nullopt;
}

RecordsetToken makeToken(RecordsetToken::Kind kind, QString text = {})
{
    RecordsetToken token;
    token.kind = kind;
    token.text = std::move(text);
    return token;
}

class Lexer
{
public:
    explicit Lexer(const QString &text) : m_text(text) {}

    std::vector<RecordsetToken> run()
    {
        std::vector<RecordsetToken> tokens;
        for (skipBlanks(); m_at < m_text.size(); skipBlanks())
            tokens.push_back(next());
        tokens.push_back(RecordsetToken{});
        return tokens;
    }

private:
    using Kind = RecordsetToken::Kind;

    void skipBlanks()
    {
        while (m_at < m_text.size() && m_text.at(m_at).isSpace())
            ++m_at;
    }

    // Past the end this gives a null character, which is neither a digit nor special. Lookahead
    // therefore needs no bounds check, but a loop that runs until a special character must test
    // the size itself.
    QChar at(qsizetype offset) const
    {
        return m_at + offset < m_text.size() ? m_text.at(m_at + offset) : QChar();
    }

    RecordsetToken single(Kind kind, qsizetype length)
    {
        RecordsetToken token = makeToken(kind, m_text.mid(m_at, length));
        m_at += length;
        return token;
    }

    RecordsetToken next()
    {
        const QChar c = at(0);
        switch (c.unicode()) {
        case u'(':
            return single(Kind::OpenParen, 1);
        case u')':
            return single(Kind::CloseParen, 1);
        case u',':
            return single(Kind::Comma, 1);
        case u'=':
            return single(Kind::Operator, 1);
        case u'<':
            return single(Kind::Operator, at(1) == u'>' || at(1) == u'=' ? 2 : 1);
        case u'>':
            return single(Kind::Operator, at(1) == u'=' ? 2 : 1);
        case u'\'':
            return quoted();
        case u'[':
            return enclosed(Kind::Name, u']');
        case u'#':
            return date();
        case u']':
            // enclosed() consumes the bracket that ends a name, so one met here was never opened.
            raiseSyntax();
        default:
            break;
        }
        // A minus sign belongs to a number only when a digit, or a point and a digit, follows:
        // "-5" and "-.5" are numbers, "-a" is a word.
        const bool startsNumber = isDigit(c) || (c == u'.' && isDigit(at(1))) ||
                                  (c == u'-' && (isDigit(at(1)) || (at(1) == u'.' && isDigit(at(2)))));
        return startsNumber ? number() : word();
    }

    RecordsetToken quoted()
    {
        RecordsetToken token = makeToken(Kind::String);
        // A doubled apostrophe adds one and skips its twin, so 'O''Brien' gives O'Brien, while ''
        // alone gives an empty string.
        for (++m_at; m_at < m_text.size(); ++m_at) {
            if (m_text.at(m_at) != u'\'') {
                token.text.append(m_text.at(m_at));
            } else if (at(1) == u'\'') {
                token.text.append(u'\'');
                ++m_at;
            } else {
                ++m_at;
                return token;
            }
        }
        raiseSyntax();
    }

    RecordsetToken enclosed(Kind kind, QChar closing)
    {
        // The first closing character ends the token, as there is no escape for it. For "[ab]" at
        // 0, end is 3 and the text is the 2 characters between.
        const qsizetype end = m_text.indexOf(closing, m_at + 1);
        if (end < 0)
            raiseSyntax();
        RecordsetToken token = makeToken(kind, m_text.mid(m_at + 1, end - m_at - 1));
        m_at = end + 1;
        return token;
    }

    RecordsetToken date()
    {
        RecordsetToken token = enclosed(Kind::Date, u'#');
        const auto parsed = readDate(token.text);
        if (!parsed)
            raiseSyntax();
        token.date = *parsed;
        return token;
    }

    RecordsetToken number()
    {
        const qsizetype start = m_at;
        if (at(0) == u'-')
            ++m_at;
        while (isDigit(at(0)))
            ++m_at;
        if (at(0) == u'.') {
            ++m_at;
            while (isDigit(at(0)))
                ++m_at;
        }
        // Rejects "12abc", and also "1.2.3", where reading stops at the second point.
        if (m_at < m_text.size() && !isSpecial(at(0)))
            raiseSyntax();
        RecordsetToken token = makeToken(Kind::Number, m_text.mid(start, m_at - start));
        token.number = token.text.toDouble();
        return token;
    }

    RecordsetToken word()
    {
        const qsizetype start = m_at;
        while (m_at < m_text.size() && !isSpecial(at(0)))
            ++m_at;
        return makeToken(Kind::Word, m_text.mid(start, m_at - start));
    }

    // Held by reference, so the text must outlive the lexer.
    const QString &m_text;
    qsizetype m_at = 0;
};

} // namespace

bool RecordsetToken::isKeyword(QStringView keyword) const
{
    // The kind is checked as well as the text, so a bracketed [DESC] is never taken for a keyword.
    return kind == Kind::Word && QStringView(text).compare(keyword, Qt::CaseInsensitive) == 0;
}

std::vector<RecordsetToken> tokenizeRecordsetText(const QString &text)
{
    return Lexer(text).run();
}

} // namespace automation

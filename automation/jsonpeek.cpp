#include "jsonpeek.h"

#include "automationerror.h"

namespace automation {

namespace {

// Steps over a JSON text without checking it; every position answered is at most the text's
// size, and `failed` is set once the text cannot be stepped over.
class Stepper
{
public:
    Stepper(QByteArrayView text, int depthLimit) : m_text(text), m_depthLimit(depthLimit) {}

    bool failed() const { return m_failed; }
    bool at(qsizetype place, char expected) const
    {
        return place < m_text.size() && m_text[place] == expected;
    }

    qsizetype blanks(qsizetype place) const
    {
        while (place < m_text.size() && (m_text[place] == ' ' || m_text[place] == '\n' ||
                                         m_text[place] == '\r' || m_text[place] == '\t'))
            ++place;
        return place;
    }

    // The place after the string whose opening quote is at `place`.
    qsizetype string(qsizetype place)
    {
        for (++place; place < m_text.size(); ++place) {
            if (m_text[place] == '\\')
                ++place;
            else if (m_text[place] == '"')
                return place + 1;
        }
        return failAt();
    }

    // The place after the value that starts at `place`.
    qsizetype value(qsizetype place)
    {
        if (place >= m_text.size())
            return failAt();
        const char first = m_text[place];
        if (first == '"')
            return string(place);
        if (first != '{' && first != '[') {
            while (place < m_text.size() && !isDelimiter(m_text[place]))
                ++place;
            return place;
        }
        // The object whose member this is counts as the first level.
        int depth = 1;
        while (place < m_text.size()) {
            const char c = m_text[place];
            if (c == '"') {
                place = string(place);
                continue;
            }
            if (c == '{' || c == '[') {
                if (++depth > m_depthLimit)
                    return failAt();
            } else if (c == '}' || c == ']') {
                if (--depth == 1)
                    return place + 1;
            }
            ++place;
        }
        return failAt();
    }

    // The text of the string between from and to (quotes included), decoded; nothing when it is
    // not a valid JSON string.
    std::optional<QString> decoded(qsizetype from, qsizetype to) const
    {
        try {
            const JsonReader reader(m_text.sliced(from, to - from));
            if (!reader.root().isString())
                return std::nullopt;
            return reader.root().text();
        } catch (const AutomationError &) {
            return std::nullopt;
        }
    }

private:
    static bool isDelimiter(char c)
    {
        return c == ',' || c == '}' || c == ']' || c == ' ' || c == '\n' || c == '\r' || c == '\t';
    }

    qsizetype failAt()
    {
        m_failed = true;
        return m_text.size();
    }

    QByteArrayView m_text;
    int m_depthLimit;
    bool m_failed = false;
};

} // namespace

std::optional<QString> firstMemberText(QByteArrayView text, QLatin1StringView name, int depthLimit)
{
    Stepper step(text, depthLimit);
    qsizetype place = step.blanks(text.startsWith("\xEF\xBB\xBF") ? 3 : 0);
    if (!step.at(place, '{'))
        return std::nullopt;
    place = step.blanks(place + 1);
    while (step.at(place, '"')) {
        const qsizetype nameStart = place;
        place = step.string(place);
        const qsizetype nameEnd = place;
        place = step.blanks(place);
        if (step.failed() || !step.at(place, ':'))
            return std::nullopt;
        place = step.blanks(place + 1);
        const QByteArrayView plainName = text.sliced(nameStart + 1, nameEnd - nameStart - 2);
        const bool named = plainName.contains('\\') ? step.decoded(nameStart, nameEnd) == name
                                                    : plainName == QByteArrayView(name.data(), name.size());
        if (named)
            return step.at(place, '"') ? step.decoded(place, step.string(place)) : std::nullopt;
        place = step.blanks(step.value(place));
        if (step.failed() || !step.at(place, ','))
            return std::nullopt;
        place = step.blanks(place + 1);
    }
    return std::nullopt;
}

} // namespace automation

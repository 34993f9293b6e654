#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <string_view>
#include <vector>

// The codes of one kind of base data with their names, held compactly (one UTF-8 text, two
// sorted indexes) so that a table of 100,000 codes takes a few megabytes. Built by add() and finish();
// the lookups of a finished table may run on any thread at once.
namespace importcheck {

class CodeTable
{
public:
    struct Match
    {
        enum class Kind
        {
            Code,          // the value is a code
            Name,          // the value is the name of exactly one code: `code`
            AmbiguousName, // the value is the name of the codes in `codes`
            Unknown,       // neither: `codes` holds the nearest codes, at most three
        };
        Kind kind = Kind::Unknown;
        QString code;
        QStringList codes;
    };

    // A code met again keeps its first name.
    void add(QStringView code, QStringView name);
    // Sorts and indexes the table; add() may not be called after it.
    void finish();

    qsizetype size() const { return qsizetype(m_byCode.size()); }
    bool containsCode(QStringView code) const;
    // The value without surrounding blanks, looked up as a code, then as a name.
    Match match(QStringView value) const;

private:
    struct Entry
    {
        quint32 code; // offset of the code in m_text
        quint32 codeLength;
        quint32 name;
        quint32 nameLength;
    };

    std::string_view codeOf(const Entry &entry) const;
    std::string_view nameOf(const Entry &entry) const;
    QStringList nearestCodes(QStringView value, std::string_view utf8) const;

    QByteArray m_text;
    std::vector<Entry> m_byCode;
    // Indexes into m_byCode, sorted by name.
    std::vector<quint32> m_byName;
};

} // namespace importcheck

#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <memory>
#include <vector>

class QTemporaryFile;

namespace templates {

// The shared strings of a workbook as a whole-sheet read looks them up by index: their texts one
// after the other in blocks of UTF-16, without an object per string. The first blocks, up to a
// budget of memory, stay in memory; the later ones are written to an unlinked temporary file as
// they fill and read back through a few cached blocks, so that a table of millions of strings
// takes a fixed amount of memory. The file goes with the table, however the read ends.
class SharedStringTable
{
public:
    static constexpr qsizetype maxStrings = qsizetype(1) << 24;
    // The longest text a workbook's shared string can hold (BIFF8 counts them with 16 bits).
    static constexpr qsizetype maxStringLength = 65535;
    // The most UTF-16 units all texts may come to: twice the most the reader unpacks of a part.
    static constexpr qint64 maxTotalUnits = qint64(1) << 30;

    // Keeps the whole blocks that fit in `memoryBytes` in memory, the later ones in a file.
    explicit SharedStringTable(qint64 memoryBytes);
    ~SharedStringTable();
    SharedStringTable(const SharedStringTable &) = delete;
    SharedStringTable &operator=(const SharedStringTable &) = delete;

    qsizetype size() const { return qsizetype(m_lengths.size()); }
    // Adds a text at the next index. Raises Problem::PartTooLarge past maxStrings, maxStringLength
    // or maxTotalUnits, Problem::CannotOpen when the temporary file cannot be made or written.
    void append(QStringView text);
    // The text at `index`, which must be below size().
    QString text(qsizetype index) const;

private:
    static constexpr qint64 blockUnits = 64 * 1024;
    static constexpr qsizetype anchorSpacing = 32;
    static constexpr std::size_t cachedBlocks = 8;

    // The units of a whole block, or of the block being filled.
    const char16_t *block(qint64 number) const;
    char16_t *blockToFill(qint64 number);
    void spillFilledBlock();
    qint64 startOf(qsizetype index) const;

    // The length of each text, and the start of every anchorSpacing-th one.
    std::vector<quint16> m_lengths;
    std::vector<qint64> m_anchors;
    qint64 m_units = 0;
    qint64 m_memoryBlocks;
    std::vector<std::unique_ptr<char16_t[]>> m_memory;
    // The block being filled past the memory blocks, and the file the filled ones go to.
    std::unique_ptr<char16_t[]> m_filling;
    std::unique_ptr<QTemporaryFile> m_spill;
    struct CachedBlock
    {
        qint64 number = -1;
        std::unique_ptr<char16_t[]> units;
    };
    mutable std::array<CachedBlock, cachedBlocks> m_cache;
    mutable std::size_t m_nextEvicted = 0;
};

} // namespace templates

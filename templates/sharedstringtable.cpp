/*
 * Lays all texts end to end in one run of UTF-16 units cut into equal blocks, and finds a text
 * again from the stored lengths. Blocks within the memory budget stay in memory; a later one fills
 * in a single buffer, goes to the temporary file once full and is read back through a small
 * round-robin cache. A text may cross blocks, so adding and looking up both copy piece by piece.
 * Lookups change the cache although they are const, so concurrent ones need a lock.
 */
#include "sharedstringtable.h"

#include "templateerror.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace templates {

namespace {

constexpr qint64 unitBytes = qint64(sizeof(char16_t));

// Reads or writes all `length` bytes at `offset`, as pread and pwrite may do it in parts.
template <typename Transfer> bool transferAll(Transfer transfer, char *data, qint64 length, qint64 offset)
{
    while (length > 0) {
        const ssize_t done = transfer(data, std::size_t(length), off_t(offset));
        // A transfer of zero bytes counts as failure too, or a file that ends early would keep the
        // loop running forever.
        if (done <= 0)
            return false;
        data += done;
        length -= done;
        offset += done;
    }
    return true;
}

} // namespace

// Rounds down to whole blocks of 131072 bytes: 8 MiB gives 64 blocks, and less than one block
// sends every text through the file buffer.
SharedStringTable::SharedStringTable(qint64 memoryBytes)
    : m_memoryBlocks(std::max<qint64>(0, memoryBytes / (blockUnits * unitBytes)))
{}

SharedStringTable::~SharedStringTable() = default;

void SharedStringTable::append(QStringView text)
{
    // Checked before anything changes, so a refused text leaves the table as it was.
    if (size() == maxStrings || text.size() > maxStringLength || m_units + text.size() > maxTotalUnits)
        raise(Problem::PartTooLarge);
    if (size() % anchorSpacing == 0)
        m_anchors.push_back(m_units);
    m_lengths.push_back(quint16(text.size()));
    const char16_t *from = text.utf16();
    qint64 left = text.size();
    while (left > 0) {
        const qint64 number = m_units / blockUnits;
        const qint64 at = m_units % blockUnits;
        const qint64 count = std::min(left, blockUnits - at);
        std::memcpy(blockToFill(number) + at, from, std::size_t(count * unitBytes));
        from += count;
        left -= count;
        m_units += count;
        // Spilled the moment it is full, even when the text ends right there: the next block
        // reuses the same buffer, and block() looks for a full one in the file.
        if (m_units % blockUnits == 0 && number >= m_memoryBlocks)
            spillFilledBlock();
    }
}

char16_t *SharedStringTable::blockToFill(qint64 number)
{
    if (number < m_memoryBlocks) {
        if (number == qint64(m_memory.size()))
            m_memory.push_back(std::make_unique_for_overwrite<char16_t[]>(blockUnits));
        return m_memory[std::size_t(number)].get();
    }
    if (!m_filling)
        m_filling = std::make_unique_for_overwrite<char16_t[]>(blockUnits);
    return m_filling.get();
}

void SharedStringTable::spillFilledBlock()
{
    if (!m_spill) {
        m_spill =
            std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/template-strings-XXXXXX"));
        if (!m_spill->open())
            raise(Problem::CannotOpen);
        // Unlinked at once: the blocks vanish with the descriptor, even if the process does not
        // end normally.
        ::unlink(QFile::encodeName(m_spill->fileName()).constData());
    }
    // The block just filled ends at m_units, hence the minus one: with 64 memory blocks and 65
    // blocks filled, the offset is 0.
    const qint64 offset = (m_units / blockUnits - 1 - m_memoryBlocks) * blockUnits * unitBytes;
    const int descriptor = m_spill->handle();
    const auto write = [descriptor](char *data, std::size_t length, off_t at) {
        return ::pwrite(descriptor, data, length, at);
    };
    if (!transferAll(write, reinterpret_cast<char *>(m_filling.get()), blockUnits * unitBytes, offset))
        raise(Problem::CannotOpen);
}

const char16_t *SharedStringTable::block(qint64 number) const
{
    if (number < m_memoryBlocks)
        return m_memory[std::size_t(number)].get();
    if (number == m_units / blockUnits)
        return m_filling.get();
    for (const CachedBlock &cached : m_cache) {
        if (cached.number == number)
            return cached.units.get();
    }
    // The pointer returned holds only until its slot is reused, so text() copies from it before
    // asking for another block.
    CachedBlock &cached = m_cache[m_nextEvicted];
    m_nextEvicted = (m_nextEvicted + 1) % cachedBlocks;
    if (!cached.units)
        cached.units = std::make_unique_for_overwrite<char16_t[]>(blockUnits);
    // Unset during the read, so that a failed one cannot leave partly overwritten units under the
    // old number.
    cached.number = -1;
    const int descriptor = m_spill->handle();
    const auto read = [descriptor](char *data, std::size_t length, off_t at) {
        return ::pread(descriptor, data, length, at);
    };
    if (!transferAll(read, reinterpret_cast<char *>(cached.units.get()), blockUnits * unitBytes,
                     (number - m_memoryBlocks) * blockUnits * unitBytes))
        raise(Problem::CannotOpen);
    cached.number = number;
    return cached.units.get();
}

qint64 SharedStringTable::startOf(qsizetype index) const
{
    // For index 70 the sum starts at anchor 2, the start of text 64, and adds the lengths of texts
    // 64 to 69.
    const qsizetype anchor = index / anchorSpacing;
    qint64 start = m_anchors[std::size_t(anchor)];
    for (qsizetype i = anchor * anchorSpacing; i < index; ++i)
        start += m_lengths[std::size_t(i)];
    return start;
}

QString SharedStringTable::text(qsizetype index) const
{
    qint64 at = startOf(index);
    qint64 left = m_lengths[std::size_t(index)];
    QString text(left, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    while (left > 0) {
        const qint64 offset = at % blockUnits;
        const qint64 count = std::min(left, blockUnits - offset);
        std::memcpy(out, block(at / blockUnits) + offset, std::size_t(count * unitBytes));
        out += count;
        at += count;
        left -= count;
    }
    return text;
}

} // namespace templates

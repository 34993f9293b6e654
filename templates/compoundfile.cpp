#include "compoundfile.h"

#include "littleendian.h"
#include "templateerror.h"

#include <algorithm>

namespace templates {

namespace {

constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FreeSector = 0xFFFFFFFF;
constexpr quint32 NoEntry = 0xFFFFFFFF;
constexpr qint64 HeaderSize = 512;
constexpr qint64 HeaderDifatEntries = 109;
constexpr qint64 DirectoryEntrySize = 128;
constexpr qint64 MiniSectorSize = 64;
// Far more entries than any workbook holds (they have a handful); bounds the directory's memory.
constexpr qint64 MaxDirectoryEntries = 65536;

constexpr quint8 StreamType = 2;
constexpr quint8 RootType = 5;

quint16 u16(const QByteArray &data, qint64 at)
{
    return le::u16(data.constData() + at);
}

quint32 u32(const QByteArray &data, qint64 at)
{
    return le::u32(data.constData() + at);
}

qint64 unitsFor(qint64 size, qint64 unitSize)
{
    return (size + unitSize - 1) / unitSize;
}

} // namespace

void CompoundStream::Builder::append(qint64 fileOffset)
{
    if (!m_extents.empty() && m_extents.back().fileOffset + m_extents.back().length == fileOffset)
        m_extents.back().length += m_unitSize;
    else
        m_extents.push_back({m_size, fileOffset, m_unitSize});
    m_size += m_unitSize;
}

CompoundStream CompoundStream::Builder::finish(QFile &file, qint64 size)
{
    if (size > m_size)
        raise(Problem::Damaged);
    return CompoundStream(file, size, std::move(m_extents));
}

CompoundStream::CompoundStream(QFile &file, qint64 size, std::vector<Extent> extents)
    : m_file(&file), m_size(size), m_extents(std::move(extents))
{}

void CompoundStream::read(qint64 position, char *out, qint64 length) const
{
    if (position < 0 || length < 0 || position > m_size || length > m_size - position)
        raise(Problem::Damaged);
    if (length == 0)
        return;
    // The last extent starting at or before the position holds it.
    auto extent = std::upper_bound(m_extents.begin(), m_extents.end(), position,
                                   [](qint64 at, const Extent &e) { return at < e.streamOffset; }) -
                  1;
    while (length > 0) {
        const qint64 within = position - extent->streamOffset;
        const qint64 run = std::min(extent->length - within, length);
        if (!m_file->seek(extent->fileOffset + within) || m_file->read(out, run) != run)
            raise(Problem::Damaged);
        out += run;
        position += run;
        length -= run;
        ++extent;
    }
}

CompoundFile::CompoundFile(QFile &file) : m_file(file), m_fileSize(file.size())
{
    const QByteArray header = readAt(0, HeaderSize);
    const quint16 majorVersion = u16(header, 0x1A);
    const quint16 sectorShift = u16(header, 0x1E);
    if (u16(header, 0x1C) != 0xFFFE || u16(header, 0x20) != 6 ||
        !((majorVersion == 3 && sectorShift == 9) || (majorVersion == 4 && sectorShift == 12)))
        raise(Problem::Damaged);
    m_sectorSize = qint64(1) << sectorShift;
    // Sector 0 follows the header, which takes one whole sector.
    m_sectorCount = quint32(unitsFor(std::max<qint64>(m_fileSize - m_sectorSize, 0), m_sectorSize));
    m_miniCutoff = u32(header, 0x38);
    m_miniFatStart = u32(header, 0x3C);
    readFat(header);
    readDirectory(u32(header, 0x30));
}

QByteArray CompoundFile::readAt(qint64 offset, qint64 length) const
{
    QByteArray data(length, Qt::Uninitialized);
    if (offset < 0 || offset > m_fileSize - length || !m_file.seek(offset) ||
        m_file.read(data.data(), length) != length)
        raise(Problem::Damaged);
    return data;
}

qint64 CompoundFile::sectorOffset(quint32 sector) const
{
    if (sector >= m_sectorCount)
        raise(Problem::Damaged);
    return (qint64(sector) + 1) * m_sectorSize;
}

template <typename Visit>
void CompoundFile::walkChain(quint32 start, const std::vector<quint32> &table, Visit visit) const
{
    std::size_t length = 0;
    for (quint32 sector = start; sector != EndOfChain; sector = table[sector]) {
        // A chain longer than the table has sectors loops.
        if (sector >= table.size() || length++ >= table.size())
            raise(Problem::Damaged);
        visit(sector);
    }
}

std::vector<quint32> CompoundFile::chain(quint32 start, const std::vector<quint32> &table) const
{
    std::vector<quint32> sectors;
    walkChain(start, table, [&](quint32 sector) { sectors.push_back(sector); });
    return sectors;
}

std::vector<quint32> CompoundFile::readTable(const std::vector<quint32> &sectors) const
{
    std::vector<quint32> table(sectors.size() * std::size_t(m_sectorSize / 4));
    char *out = reinterpret_cast<char *>(table.data());
    // Sectors that follow each other in the file are read with one call.
    for (std::size_t first = 0, last = 0; first < sectors.size(); first = last) {
        for (last = first + 1; last < sectors.size() && sectors[last] == sectors[last - 1] + 1;)
            ++last;
        const qint64 length = qint64(last - first) * m_sectorSize;
        const qint64 offset = sectorOffset(sectors[first]);
        if (sectors[last - 1] >= m_sectorCount || !m_file.seek(offset) || m_file.read(out, length) != length)
            raise(Problem::Damaged);
        out += length;
    }
    for (quint32 &entry : table)
        entry = qFromLittleEndian(entry);
    return table;
}

void CompoundFile::readFat(const QByteArray &header)
{
    const quint32 fatSectors = u32(header, 0x2C);
    quint32 difatSector = u32(header, 0x44);
    const quint32 difatSectors = u32(header, 0x48);
    if (fatSectors > m_sectorCount || difatSectors > m_sectorCount)
        raise(Problem::Damaged);
    // Entries past the sectors the file holds could not be used: a table declared larger is
    // read only as far as the file reaches.
    const std::size_t wanted = std::min<qint64>(fatSectors, unitsFor(m_sectorCount, m_sectorSize / 4));

    std::vector<quint32> fatLocations;
    for (std::size_t i = 0; i < std::min<std::size_t>(wanted, HeaderDifatEntries); ++i)
        fatLocations.push_back(u32(header, 0x4C + 4 * qint64(i)));
    // The rest of the list is in DIFAT sectors, each ending with the next one's number.
    const qint64 perDifatSector = m_sectorSize / 4 - 1;
    for (quint32 read = 0; fatLocations.size() < wanted; ++read) {
        if (read >= difatSectors)
            raise(Problem::Damaged);
        const QByteArray data = readAt(sectorOffset(difatSector), m_sectorSize);
        for (qint64 i = 0; i < perDifatSector && fatLocations.size() < wanted; ++i)
            fatLocations.push_back(u32(data, 4 * i));
        difatSector = u32(data, 4 * perDifatSector);
    }
    m_fat = readTable(fatLocations);
}

void CompoundFile::readDirectory(quint32 firstSector)
{
    const std::vector<quint32> sectors = chain(firstSector, m_fat);
    const qint64 perSector = m_sectorSize / DirectoryEntrySize;
    if (sectors.empty() || qint64(sectors.size()) * perSector > MaxDirectoryEntries)
        raise(Problem::Damaged);
    for (const quint32 sector : sectors) {
        const QByteArray data = readAt(sectorOffset(sector), m_sectorSize);
        for (qint64 i = 0; i < perSector; ++i) {
            const qint64 at = i * DirectoryEntrySize;
            Entry entry;
            const quint16 nameBytes = std::min<quint16>(u16(data, at + 0x40), 64);
            entry.name = le::utf16(data.constData() + at, std::max(nameBytes / 2 - 1, 0));
            entry.type = quint8(data.at(at + 0x42));
            entry.left = u32(data, at + 0x44);
            entry.right = u32(data, at + 0x48);
            entry.child = u32(data, at + 0x4C);
            entry.start = u32(data, at + 0x74);
            // Version 3 files keep only 32 bits of the size; the high half may hold anything.
            entry.size = m_sectorSize == 512 ? u32(data, at + 0x78) : le::u64(data.constData() + at + 0x78);
            m_entries.push_back(std::move(entry));
        }
    }
    if (m_entries.front().type != RootType)
        raise(Problem::Damaged);
}

std::optional<CompoundStream> CompoundFile::rootStream(QStringView name) const
{
    // The root's children form a tree through their left and right links.
    std::vector<bool> visited(m_entries.size());
    std::vector<quint32> pending{m_entries.front().child};
    while (!pending.empty()) {
        const quint32 index = pending.back();
        pending.pop_back();
        if (index == NoEntry)
            continue;
        if (index >= m_entries.size() || visited[index])
            raise(Problem::Damaged);
        visited[index] = true;
        const Entry &entry = m_entries[index];
        if (entry.type == StreamType && name.compare(entry.name, Qt::CaseInsensitive) == 0)
            return entry.size < m_miniCutoff ? miniStream(entry) : regularStream(entry);
        pending.push_back(entry.left);
        pending.push_back(entry.right);
    }
    return std::nullopt;
}

CompoundStream CompoundFile::regularStream(const Entry &entry) const
{
    if (entry.size > quint64(m_fileSize))
        raise(Problem::Damaged);
    const qint64 size = qint64(entry.size);
    CompoundStream::Builder stream(m_sectorSize);
    if (size > 0) {
        walkChain(entry.start, m_fat, [&](quint32 sector) {
            if (stream.size() < size)
                stream.append(sectorOffset(sector));
        });
    }
    return stream.finish(m_file, size);
}

CompoundStream CompoundFile::miniStream(const Entry &entry) const
{
    // Small streams live in 64-byte sectors inside the root entry's stream, chained by the mini
    // allocation table.
    const Entry &root = m_entries.front();
    if (root.size > quint64(m_fileSize))
        raise(Problem::Damaged);
    const std::vector<quint32> container = root.size == 0 ? std::vector<quint32>{} : chain(root.start, m_fat);
    std::vector<quint32> miniFatSectors;
    if (m_miniFatStart != EndOfChain && m_miniFatStart != FreeSector) {
        // As many sectors of the mini table as the root's stream has mini sectors to chain.
        miniFatSectors = chain(m_miniFatStart, m_fat);
        const qint64 wanted = unitsFor(unitsFor(qint64(root.size), MiniSectorSize), m_sectorSize / 4);
        miniFatSectors.resize(std::min<std::size_t>(miniFatSectors.size(), wanted));
    }
    const std::vector<quint32> miniFat = readTable(miniFatSectors);
    const qint64 size = qint64(entry.size);
    CompoundStream::Builder stream(MiniSectorSize);
    if (size > 0) {
        walkChain(entry.start, miniFat, [&](quint32 sector) {
            const qint64 inContainer = qint64(sector) * MiniSectorSize;
            const std::size_t containerSector = std::size_t(inContainer / m_sectorSize);
            if (inContainer + MiniSectorSize > qint64(root.size) || containerSector >= container.size())
                raise(Problem::Damaged);
            if (stream.size() < size)
                stream.append(sectorOffset(container[containerSector]) + inContainer % m_sectorSize);
        });
    }
    return stream.finish(m_file, size);
}

} // namespace templates

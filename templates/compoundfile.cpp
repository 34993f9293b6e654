#include "compoundfile.h"

#include "littleendian.h"
#include "templateerror.h"

#include <algorithm>
#include <cerrno>

#include <unistd.h>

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

// Where sector `sector` lies in a file of `sectorCount` sectors after the header; raises
// Problem::Damaged past them.
qint64 offsetOfSector(quint32 sector, qint64 sectorSize, quint32 sectorCount)
{
    if (sector >= sectorCount)
        raise(Problem::Damaged);
    return (qint64(sector) + 1) * sectorSize;
}

// Reads `length` bytes at `offset` of the file without moving its position or filling its read
// buffer: the few sectors of a table or the directory read here would each refill the buffer
// with bytes that are not read.
void readFileAt(QFile &file, qint64 offset, char *out, qint64 length)
{
    const int descriptor = file.handle();
    while (length > 0) {
        const ssize_t done = ::pread(descriptor, out, size_t(length), off_t(offset));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            raise(Problem::Damaged);
        out += done;
        offset += done;
        length -= done;
    }
}

// The same for a sector or the header; past the file's end raises Problem::Damaged.
QByteArray readFileAt(QFile &file, qint64 offset, qint64 length)
{
    QByteArray data(length, Qt::Uninitialized);
    readFileAt(file, offset, data.data(), length);
    return data;
}

} // namespace

// An allocation table: the next sector of each sector of a chain, in table sectors that lie
// where `locations` says. A table sector is read the first time a chain needs it, together with
// the few after it that follow it in the file.
class SectorTable
{
public:
    SectorTable(QFile &file, qint64 sectorSize, quint32 sectorCount, std::vector<quint32> locations)
        : m_file(file), m_sectorSize(sectorSize), m_sectorCount(sectorCount),
          m_entriesShift(sectorSize == 512 ? 7 : 10), m_locations(std::move(locations)),
          m_loaded(m_locations.size(), false),
          // Room for the whole table, filled only where sectors are read.
          m_entries(std::make_unique_for_overwrite<quint32[]>(size()))
    {}

    std::size_t size() const { return m_locations.size() << m_entriesShift; }
    // Where sector `sector` lies in the file; raises Problem::Damaged past the file's sectors.
    qint64 offsetOf(quint32 sector) const { return offsetOfSector(sector, m_sectorSize, m_sectorCount); }

    // The entry of `sector`: the sector after it in its chain.
    quint32 at(quint32 sector) const
    {
        if (sector >= size())
            raise(Problem::Damaged);
        if (!m_loaded[sector >> m_entriesShift])
            load(sector >> m_entriesShift);
        return m_entries[sector];
    }

    // How many sectors from `sector` on, at most `most`, follow each other in the chain as in
    // the table: the chain goes from each to the next one.
    std::size_t run(quint32 sector, std::size_t most) const
    {
        std::size_t last = sector;
        const std::size_t end = std::min<std::size_t>(std::size_t(sector) + most, size()) - 1;
        while (last < end) {
            const std::size_t tableSector = last >> m_entriesShift;
            if (!m_loaded[tableSector])
                load(tableSector);
            const std::size_t stop = std::min(end, ((tableSector + 1) << m_entriesShift));
            const quint32 *const entries = m_entries.get();
            while (last < stop && entries[last] == last + 1)
                ++last;
            if (last < stop || stop == end)
                break;
        }
        return last - sector + 1;
    }

private:
    void load(std::size_t first) const
    {
        std::size_t last = first + 1;
        while (last < m_locations.size() && last - first < MostSectorsRead && !m_loaded[last] &&
               m_locations[last] == m_locations[last - 1] + 1)
            ++last;
        quint32 *const entries = m_entries.get() + (first << m_entriesShift);
        const std::size_t count = (last - first) << m_entriesShift;
        readFileAt(m_file, offsetOf(m_locations[first]), reinterpret_cast<char *>(entries),
                   qint64(count) * 4);
        for (std::size_t i = 0; i < count; ++i)
            entries[i] = qFromLittleEndian(entries[i]);
        std::fill(m_loaded.begin() + std::ptrdiff_t(first), m_loaded.begin() + std::ptrdiff_t(last), true);
    }

    static constexpr std::size_t MostSectorsRead = 16;

    QFile &m_file;
    qint64 m_sectorSize;
    quint32 m_sectorCount;
    // Entries in a table sector: 2^7 of 512-byte sectors, 2^10 of 4096-byte ones.
    int m_entriesShift;
    std::vector<quint32> m_locations;
    mutable std::vector<bool> m_loaded;
    std::unique_ptr<quint32[]> m_entries;
};

namespace {

template <typename Visit> void walkChain(quint32 start, const SectorTable &table, Visit visit)
{
    std::size_t length = 0;
    for (quint32 sector = start; sector != EndOfChain; sector = table.at(sector)) {
        // A chain longer than the table has sectors loops.
        if (sector >= table.size() || length++ >= table.size())
            raise(Problem::Damaged);
        visit(sector);
    }
}

std::vector<quint32> chain(quint32 start, const SectorTable &table)
{
    std::vector<quint32> sectors;
    walkChain(start, table, [&](quint32 sector) { sectors.push_back(sector); });
    return sectors;
}

} // namespace

CompoundStream::CompoundStream(QFile &file, qint64 size, qint64 unitSize, std::optional<Chain> chain)
    : m_file(&file), m_size(size), m_unitSize(unitSize), m_chain(std::move(chain))
{}

void CompoundStream::append(qint64 fileOffset, qint64 length) const
{
    if (!m_extents.empty() && m_extents.back().fileOffset + m_extents.back().length == fileOffset)
        m_extents.back().length += length;
    else
        m_extents.push_back({m_reached, fileOffset, length});
    m_reached += length;
}

void CompoundStream::reach(qint64 end) const
{
    while (m_reached < end) {
        if (!m_chain || m_chain->next == EndOfChain)
            raise(Problem::Damaged);
        const SectorTable &table = *m_chain->table;
        quint32 sector = m_chain->next;
        const qint64 offset = table.offsetOf(sector);
        // A chain longer than the table has sectors loops.
        if (sector >= table.size() || m_chain->followed >= table.size())
            raise(Problem::Damaged);
        // The sectors that follow each other in the chain as in the file make one extent.
        const std::size_t wanted = std::size_t((end - m_reached + m_unitSize - 1) / m_unitSize);
        const std::size_t sectors = table.run(sector, std::min(wanted, table.size() - m_chain->followed));
        const quint32 last = sector + quint32(sectors - 1);
        table.offsetOf(last);
        m_chain->followed += sectors;
        m_chain->next = table.at(last);
        const qint64 length = qint64(sectors) * m_unitSize;
        append(offset, length);
    }
    if (m_reached >= m_size)
        m_chain.reset();
}

void CompoundStream::read(qint64 position, char *out, qint64 length) const
{
    if (position < 0 || length < 0 || position > m_size || length > m_size - position)
        raise(Problem::Damaged);
    if (length == 0)
        return;
    reach(position + length);
    // The last extent starting at or before the position holds it.
    auto extent = std::upper_bound(m_extents.begin(), m_extents.end(), position,
                                   [](qint64 at, const Extent &e) { return at < e.streamOffset; }) -
                  1;
    while (length > 0) {
        const qint64 within = position - extent->streamOffset;
        const qint64 run = std::min(extent->length - within, length);
        // QFile's seek costs a system call even where the file already is, as it is for most
        // reads of records one after another.
        const qint64 at = extent->fileOffset + within;
        if ((m_file->pos() != at && !m_file->seek(at)) || m_file->read(out, run) != run)
            raise(Problem::Damaged);
        out += run;
        position += run;
        length -= run;
        ++extent;
    }
}

CompoundFile::CompoundFile(QFile &file) : m_file(file), m_fileSize(file.size())
{
    const QByteArray header = readFileAt(m_file, 0, HeaderSize);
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
    m_fat = std::make_shared<SectorTable>(m_file, m_sectorSize, m_sectorCount, readFatLocations(header));
    readDirectory(u32(header, 0x30));
}

qint64 CompoundFile::sectorOffset(quint32 sector) const
{
    return offsetOfSector(sector, m_sectorSize, m_sectorCount);
}

std::vector<quint32> CompoundFile::readFatLocations(const QByteArray &header) const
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
        const QByteArray data = readFileAt(m_file, sectorOffset(difatSector), m_sectorSize);
        for (qint64 i = 0; i < perDifatSector && fatLocations.size() < wanted; ++i)
            fatLocations.push_back(u32(data, 4 * i));
        difatSector = u32(data, 4 * perDifatSector);
    }
    return fatLocations;
}

void CompoundFile::readDirectory(quint32 firstSector)
{
    const std::vector<quint32> sectors = chain(firstSector, *m_fat);
    const qint64 perSector = m_sectorSize / DirectoryEntrySize;
    if (sectors.empty() || qint64(sectors.size()) * perSector > MaxDirectoryEntries)
        raise(Problem::Damaged);
    for (const quint32 sector : sectors) {
        const QByteArray data = readFileAt(m_file, sectorOffset(sector), m_sectorSize);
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
    if (size == 0)
        return CompoundStream(m_file, 0, m_sectorSize);
    return CompoundStream(m_file, size, m_sectorSize, CompoundStream::Chain{m_fat, entry.start, 0});
}

CompoundStream CompoundFile::miniStream(const Entry &entry) const
{
    // Small streams live in 64-byte sectors inside the root entry's stream, chained by the mini
    // allocation table.
    const Entry &root = m_entries.front();
    if (root.size > quint64(m_fileSize))
        raise(Problem::Damaged);
    const std::vector<quint32> container =
        root.size == 0 ? std::vector<quint32>{} : chain(root.start, *m_fat);
    std::vector<quint32> miniFatSectors;
    if (m_miniFatStart != EndOfChain && m_miniFatStart != FreeSector) {
        // As many sectors of the mini table as the root's stream has mini sectors to chain.
        miniFatSectors = chain(m_miniFatStart, *m_fat);
        const qint64 wanted = unitsFor(unitsFor(qint64(root.size), MiniSectorSize), m_sectorSize / 4);
        miniFatSectors.resize(std::min<std::size_t>(miniFatSectors.size(), wanted));
    }
    const SectorTable miniFat(m_file, m_sectorSize, m_sectorCount, std::move(miniFatSectors));
    const qint64 size = qint64(entry.size);
    CompoundStream stream(m_file, size, MiniSectorSize);
    if (size > 0) {
        walkChain(entry.start, miniFat, [&](quint32 sector) {
            const qint64 inContainer = qint64(sector) * MiniSectorSize;
            const std::size_t containerSector = std::size_t(inContainer / m_sectorSize);
            if (inContainer + MiniSectorSize > qint64(root.size) || containerSector >= container.size())
                raise(Problem::Damaged);
            if (stream.m_reached < size)
                stream.append(sectorOffset(container[containerSector]) + inContainer % m_sectorSize,
                              MiniSectorSize);
        });
    }
    if (stream.m_reached < size)
        raise(Problem::Damaged);
    return stream;
}

} // namespace templates

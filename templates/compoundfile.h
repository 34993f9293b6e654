#pragma once

#include <QFile>
#include <QStringView>

#include <memory>
#include <optional>
#include <vector>

namespace templates {

class SectorTable;

// One stream of an OLE compound file, read on demand from the open file. A stream of regular
// sectors follows its chain only as far as a read reaches, so that reading the start of a large
// stream costs what the start costs.
class CompoundStream
{
public:
    // A stretch of the stream that lies in one piece in the file.
    struct Extent
    {
        qint64 streamOffset = 0;
        qint64 fileOffset = 0;
        qint64 length = 0;
    };

    qint64 size() const { return m_size; }
    // Reads `length` bytes at `position` of the stream; raises Problem::Damaged past its end, when
    // its chain ends before it, or when the file cannot be read there.
    void read(qint64 position, char *out, qint64 length) const;

private:
    friend class CompoundFile;
    // The rest of a regular stream's chain, not yet followed.
    struct Chain
    {
        std::shared_ptr<const SectorTable> table;
        quint32 next = 0;
        std::size_t followed = 0;
    };

    CompoundStream(QFile &file, qint64 size, qint64 unitSize, std::optional<Chain> chain = std::nullopt);
    // Adds `length` bytes at `fileOffset` to the end of the extents.
    void append(qint64 fileOffset, qint64 length) const;
    // Follows the chain until the stream's first `end` bytes lie in extents.
    void reach(qint64 end) const;

    QFile *m_file;
    qint64 m_size;
    qint64 m_unitSize;
    mutable qint64 m_reached = 0;
    mutable std::vector<Extent> m_extents;
    mutable std::optional<Chain> m_chain;
};

// The allocation tables and directory of an OLE compound file. Every table is checked against
// the file's size, so a damaged or crafted file raises Problem::Damaged rather than making the
// reader loop or allocate more than the file holds. The allocation table's sectors are read as
// the chains followed need them.
class CompoundFile
{
public:
    static constexpr char signature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

    // Reads the header, the list of the allocation table's sectors and the directory of a file
    // starting with the signature.
    explicit CompoundFile(QFile &file);

    // The stream of that name (compared as the format does, without regard to case) directly in
    // the root storage; std::nullopt when there is none.
    std::optional<CompoundStream> rootStream(QStringView name) const;

private:
    struct Entry
    {
        QString name;
        quint8 type = 0;
        quint32 left = 0;
        quint32 right = 0;
        quint32 child = 0;
        quint32 start = 0;
        quint64 size = 0;
    };

    qint64 sectorOffset(quint32 sector) const;
    std::vector<quint32> readFatLocations(const QByteArray &header) const;
    void readDirectory(quint32 firstSector);
    CompoundStream regularStream(const Entry &entry) const;
    CompoundStream miniStream(const Entry &entry) const;

    QFile &m_file;
    qint64 m_fileSize = 0;
    qint64 m_sectorSize = 0;
    quint32 m_sectorCount = 0;
    quint32 m_miniCutoff = 0;
    quint32 m_miniFatStart = 0;
    std::shared_ptr<SectorTable> m_fat;
    std::vector<Entry> m_entries;
};

} // namespace templates

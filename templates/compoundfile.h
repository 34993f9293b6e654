#pragma once

#include <QFile>
#include <QStringView>

#include <optional>
#include <vector>

namespace templates {

// One stream of an OLE compound file, read on demand from the open file.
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

    // Builds the stream from its sectors (or mini sectors) of `unitSize` bytes, in stream order.
    class Builder
    {
    public:
        explicit Builder(qint64 unitSize) : m_unitSize(unitSize) {}
        void append(qint64 fileOffset);
        qint64 size() const { return m_size; }
        CompoundStream finish(QFile &file, qint64 size);

    private:
        qint64 m_unitSize;
        qint64 m_size = 0;
        std::vector<Extent> m_extents;
    };

    qint64 size() const { return m_size; }
    // Reads `length` bytes at `position` of the stream; raises Problem::Damaged past its end or
    // when the file cannot be read there.
    void read(qint64 position, char *out, qint64 length) const;

private:
    CompoundStream(QFile &file, qint64 size, std::vector<Extent> extents);

    QFile *m_file;
    qint64 m_size;
    std::vector<Extent> m_extents;
};

// The allocation tables and directory of an OLE compound file. Every table is checked against
// the file's size, so a damaged or crafted file raises Problem::Damaged rather than making the
// reader loop or allocate more than the file holds.
class CompoundFile
{
public:
    static constexpr char signature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

    // Reads the header, the allocation tables and the directory of a file starting with the
    // signature.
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

    QByteArray readAt(qint64 offset, qint64 length) const;
    qint64 sectorOffset(quint32 sector) const;
    std::vector<quint32> chain(quint32 start, const std::vector<quint32> &table) const;
    template <typename Visit>
    void walkChain(quint32 start, const std::vector<quint32> &table, Visit visit) const;
    std::vector<quint32> readTable(const std::vector<quint32> &sectors) const;
    void readFat(const QByteArray &header);
    void readDirectory(quint32 firstSector);
    CompoundStream regularStream(const Entry &entry) const;
    CompoundStream miniStream(const Entry &entry) const;

    QFile &m_file;
    qint64 m_fileSize = 0;
    qint64 m_sectorSize = 0;
    quint32 m_sectorCount = 0;
    quint32 m_miniCutoff = 0;
    quint32 m_miniFatStart = 0;
    std::vector<quint32> m_fat;
    std::vector<Entry> m_entries;
};

} // namespace templates

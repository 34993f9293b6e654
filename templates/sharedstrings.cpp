#include "sharedstrings.h"

#include "biffrecords.h"
#include "continuedreader.h"
#include "templateerror.h"

namespace templates {

namespace {

constexpr quint8 WideFlag = 0x01;
constexpr quint8 ExtendedFlag = 0x04;
constexpr quint8 RichFlag = 0x08;
constexpr qint64 RunSize = 4;

} // namespace

QHash<quint32, QString> readSharedStrings(const CompoundStream &stream, qint64 position,
                                          const std::set<quint32> &wanted)
{
    QHash<quint32, QString> texts;
    if (wanted.empty())
        return texts;
    BiffCursor cursor(stream, position);
    std::optional<BiffRecord> table = cursor.next();
    if (!table || table->id != record::Sst)
        raise(Problem::Damaged);
    ContinuedReader reader(cursor, *table);
    reader.skip(8); // total and unique counts
    const quint32 last = *wanted.rbegin();
    for (quint32 index = 0;; ++index) {
        if (reader.atEnd())
            raise(Problem::Damaged);
        const quint16 length = reader.u16();
        const quint8 options = reader.u8();
        const qint64 runs = (options & RichFlag) ? reader.u16() : 0;
        const qint64 extension = (options & ExtendedFlag) ? reader.u32() : 0;
        const bool keep = wanted.count(index) != 0;
        QString text = reader.characters(length, (options & WideFlag) != 0, keep);
        if (keep)
            texts.insert(index, std::move(text));
        if (index == last)
            return texts;
        reader.skip(runs * RunSize + extension);
    }
}

} // namespace templates

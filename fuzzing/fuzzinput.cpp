/*
 * Turns raw fuzzer bytes into Qt types and ends the process on a broken invariant.
 */
#include "fuzzinput.h"

#include <cstdio>
#include <cstdlib>

namespace fuzzing {

QByteArray bytesOf(const std::uint8_t *data, std::size_t size)
{
    // The buffer must outlive the array and every copy still sharing its data.
    return QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
}

QString textOf(const std::uint8_t *data, std::size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

void fail(const char *what, const QString &detail)
{
    std::fprintf(stderr, "fuzz invariant broken: %s\n%s\n", what, detail.toUtf8().constData());
    std::abort();
}

} // namespace fuzzing

#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace fuzzing {

// The input without a copy, as the network endpoint hands a request body on, so that a read
// past its end is caught.
QByteArray bytesOf(const std::uint8_t *data, std::size_t size);
// The input read as UTF-8, as text that a caller typed or sent arrives.
QString textOf(const std::uint8_t *data, std::size_t size);

// Reports a broken invariant and stops the process, so that libFuzzer keeps the input.
[[noreturn]] void fail(const char *what, const QString &detail);

} // namespace fuzzing

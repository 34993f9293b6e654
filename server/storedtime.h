#pragma once

#include <QByteArray>

namespace server {

// The text the database stores for a UTC time given in milliseconds since the epoch: Qt's ISO
// form with milliseconds ("2026-12-18T16:26:29.123Z"), so that stored times compare as text.
QByteArray storedTimeAt(qint64 msecsSinceEpoch);

} // namespace server

#pragma once

#include <QByteArray>

namespace server {

// The text the database stores for a UTC time given in milliseconds since the epoch: Qt's ISO
// form with milliseconds ("2026-12-18T16:26:29.123Z"), so that stored times compare as text.
// Written digit by digit for the years 1000 to 9999, where that form has four digits and no
// sign: a session check needs two on every call, and Qt's calendar was most of their cost.
QByteArray storedTimeAt(qint64 msecsSinceEpoch);

} // namespace server

/*
 * Turns a millisecond count into text; Qt::UTC keeps the machine's time zone out of it.
 */
#include "storedtime.h"

#include <QDateTime>

namespace server {

QByteArray storedTimeAt(qint64 msecsSinceEpoch)
{
    return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, Qt::UTC).toString(Qt::ISODateWithMs).toLatin1();
}

} // namespace server

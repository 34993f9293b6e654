#include "MMTS.h"

namespace R2OZAVurevuv::MMTS {

QString LoadLocalString(const QString &sText, qint32 lFlags) noexcept
{
    Q_UNUSED(lFlags);
    return sText;
}

} // namespace R2OZAVurevuv::MMTS

/*
 * Sorts a caught exception by its dynamic type, automation error first, then control error, and
 * falls back on what() for the rest.
 */
#include "errorinfo.h"

#include "automation/automationerror.h"
#include "controls/controlerror.h"

namespace R2OZAVurevuv {

ErrorInfo errorInfo(const std::exception &failure)
{
    if (const auto *automationFailure = dynamic_cast<const automation::AutomationError *>(&failure))
        return {automationFailure->number(), automationFailure->source(), automationFailure->description()};
    if (const auto *controlFailure = dynamic_cast<const controls::ControlError *>(&failure))
        return {controlFailure->number(), QString(), controlFailure->description()};
    // what() yields bytes, decoded here in the system's local 8-bit encoding.
    return {0, QString(), QString::fromLocal8Bit(failure.what())};
}

} // namespace R2OZAVurevuv

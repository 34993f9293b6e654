/*
 * Turns the reason for a refused request into an AutomationError that names pdm-automation as its
 * source.
 */
#include "badrequest.h"

#include "automation/automationerror.h"

namespace automationhost {

void raiseBadRequest(const QString &reason)
{
    throw automation::AutomationError(automation::error::InvalidProcedureCall, reason,
                                      QStringLiteral("pdm-automation"));
}

} // namespace automationhost

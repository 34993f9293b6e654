#pragma once

#include <QString>

namespace automationhost {

// Refuses a request the host cannot carry out as written (AutomationError 5 with the reason).
[[noreturn]] void raiseBadRequest(const QString &reason);

} // namespace automationhost

#pragma once

#include "automation/automationerror.h"

namespace projectserver::rpc {

// A request the server refuses before or around the call: a JSON-RPC error code and the
// automation error the caller raises in its place.
struct RpcFailure
{
    int code;
    automation::AutomationError error;

    static RpcFailure parseError(const QString &description);
    static RpcFailure invalidRequest(const QString &description);
    static RpcFailure invalidParams(const QString &description);
    // number: 429 for an unknown class, 438 for an unknown member.
    static RpcFailure methodNotFound(const QString &description, qint32 number);
    // A failure the server does not describe to the caller.
    static RpcFailure internal();
};

} // namespace projectserver::rpc

/*
 * Builds the refusals the server gives around a call, pairing a JSON-RPC code with the automation
 * error that the caller raises. ServerSource is the source in all of them, because no class of the
 * server raised the error.
 */
#include "rpcfailure.h"

#include "rpcprotocol.h"

namespace projectserver::rpc {

RpcFailure RpcFailure::parseError(const QString &description)
{
    return {ParseError,
            automation::AutomationError(automation::error::InvalidProcedureCall, description, ServerSource)};
}

RpcFailure RpcFailure::invalidRequest(const QString &description)
{
    return {InvalidRequest,
            automation::AutomationError(automation::error::InvalidProcedureCall, description, ServerSource)};
}

RpcFailure RpcFailure::invalidParams(const QString &description)
{
    return {InvalidParams,
            automation::AutomationError(automation::error::InvalidProcedureCall, description, ServerSource)};
}

RpcFailure RpcFailure::methodNotFound(const QString &description, qint32 number)
{
    // An unknown class and an unknown member share this JSON-RPC code; number tells them apart.
    return {MethodNotFound, automation::AutomationError(number, description, ServerSource)};
}

RpcFailure RpcFailure::internal()
{
    // The text is fixed and there is no parameter, so the cause cannot reach the caller.
    return {InternalError, automation::AutomationError(automation::error::GenericFailure,
                                                       QStringLiteral("The server failed to answer the call"),
                                                       ServerSource)};
}

} // namespace projectserver::rpc

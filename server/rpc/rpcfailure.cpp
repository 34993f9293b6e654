/*
 * Builds the failures that end a request, each pairing a JSON-RPC error code with an automation
 * error whose source is the server. Unreadable JSON, a bad request and bad params share one
 * automation number, so the code and the description tell them apart.
 */
#include "rpcfailure.h"

#include "contract/rpcprotocol.h"

namespace server {

namespace rpc = projectserver::rpc;

RpcFailure RpcFailure::parseError(const QString &description)
{
    return {rpc::ParseError, automation::AutomationError(automation::error::InvalidProcedureCall, description, rpc::ServerSource)};
}

RpcFailure RpcFailure::invalidRequest(const QString &description)
{
    return {rpc::InvalidRequest,
            automation::AutomationError(automation::error::InvalidProcedureCall, description, rpc::ServerSource)};
}

RpcFailure RpcFailure::invalidParams(const QString &description)
{
    return {rpc::InvalidParams,
            automation::AutomationError(automation::error::InvalidProcedureCall, description, rpc::ServerSource)};
}

RpcFailure RpcFailure::methodNotFound(const QString &description, qint32 number)
{
    // The caller picks the number: the dispatcher gives 429 for an unknown class and 438 for a
    // member.
    return {rpc::MethodNotFound, automation::AutomationError(number, description, rpc::ServerSource)};
}

RpcFailure RpcFailure::internal()
{
    // Takes no description, so no detail of the cause can slip into the answer.
    return {rpc::InternalError, automation::AutomationError(automation::error::GenericFailure,
                                                            QStringLiteral("The server failed to answer the call"),
                                                            rpc::ServerSource)};
}

} // namespace server

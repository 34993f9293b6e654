#include "rpcfailure.h"

#include "contract/rpcprotocol.h"

namespace server {

namespace rpc = projectserver::rpc;

namespace {

const QString source = QStringLiteral("W2MPDMProject.Server");

} // namespace

RpcFailure RpcFailure::parseError(const QString &description)
{
    return {rpc::ParseError, automation::AutomationError(automation::error::InvalidProcedureCall, description, source)};
}

RpcFailure RpcFailure::invalidRequest(const QString &description)
{
    return {rpc::InvalidRequest,
            automation::AutomationError(automation::error::InvalidProcedureCall, description, source)};
}

RpcFailure RpcFailure::invalidParams(const QString &description)
{
    return {rpc::InvalidParams,
            automation::AutomationError(automation::error::InvalidProcedureCall, description, source)};
}

RpcFailure RpcFailure::methodNotFound(const QString &description, qint32 number)
{
    return {rpc::MethodNotFound, automation::AutomationError(number, description, source)};
}

RpcFailure RpcFailure::internal()
{
    return {rpc::InternalError, automation::AutomationError(automation::error::GenericFailure,
                                                            QStringLiteral("The server failed to answer the call"),
                                                            source)};
}

} // namespace server

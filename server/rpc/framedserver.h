#pragma once

#include "rpcdispatcher.h"

namespace server {

// Answers the calls of one host over a connected stream socket (contract/rpcframes.h), one
// after the other, until the host closes its end or the socket fails. A request over the body
// limit is answered with the same refusal as over HTTP, its bytes read and dropped.
void serveFramed(int socket, RpcDispatcher &dispatcher);

} // namespace server

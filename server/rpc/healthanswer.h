#pragma once

#include "healthmonitor.h"
#include "httprefusal.h"

namespace server {

// True for a request to "/health" (a query after it is ignored), which is answered without a
// session and without reading a body.
bool asksHealth(const boost::beast::http::request_header<> &header);
// 405 for a method other than GET and HEAD on "/health".
std::optional<Refusal> healthMethodRefusal(const boost::beast::http::request_header<> &header);
// 200 {"status":"ok","database":"ok"}, or 503 {"status":"unavailable","database":"unreachable",
// "reason":...} with the report's reason.
Refusal healthAnswer(const HealthReport &report);

} // namespace server

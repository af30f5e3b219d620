// Performs many requests at once on libcurl's multi interface, for the site check's runs and for
// the site dialog's single request. One worker thread runs every transfer; the calling
// (user-interface) thread hands CurrentPlatform().DoEvents() a turn every few milliseconds until
// the last one has ended, so windows and timers stay alive and a slow or silent server holds up
// nobody but itself.
#pragma once

#include <vector>

#include "net/http_request.h"

namespace tdw {

// The responses, in the order of the requests. The transfer settings in force when it is called
// hold for the whole batch: at most maxTransfers in flight, and at most maxTransfersPerHost to one
// origin host (through a proxy only the total counts). Requests start in their order as room
// allows, so with maxTransfers 1 they run one after another. An error escaping DoEvents()
// abandons every transfer and leaves this function once the worker has stopped.
std::vector<HttpResponse> PerformAll(const std::vector<HttpRequest>& requests);

}  // namespace tdw

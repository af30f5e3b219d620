// Transfers as a run's steps, for a caller that wants every response before it goes on (the site
// dialog's feed search): all started at once on a TransferBatch (net/), and each that ends taken as
// the worker hands it over, the run driver woken for it. User-interface thread only.
#pragma once

#include <vector>

#include "client/run_driver.h"
#include "net/http_request.h"
#include "net/transfer_batch.h"

namespace tdw {

class FetchStep : public RunSteps {
 public:
  // Starts the requests.
  explicit FetchStep(const std::vector<HttpRequest>& requests);

  // Takes the transfers that have ended: kWait while some are in flight, kDone once all have.
  StepResult Step() override;
  // True once every response has been taken.
  bool Done() const { return batch_.Done(); }
  // The responses in the order of the requests, each there once its transfer has been taken.
  std::vector<HttpResponse>& Responses() { return responses_; }

 private:
  std::vector<HttpResponse> responses_;
  TransferBatch batch_;  // last: its worker stops before the responses go
};

// Performs the requests, the event loop turning until the last has ended; the responses in the
// order of the requests. An error that escapes a turn abandons every transfer.
std::vector<HttpResponse> FetchAll(const std::vector<HttpRequest>& requests);

}  // namespace tdw

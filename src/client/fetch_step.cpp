/*
 * Collects the responses of a batch of parallel transfers, with FetchAll driving the step until
 * the batch is done.
 */
#include "client/fetch_step.h"

#include <optional>
#include <utility>

#include "core/platform.h"

namespace tdw {

FetchStep::FetchStep(const std::vector<HttpRequest>& requests)
    : responses_(requests.size()),
      batch_(requests, [&platform = CurrentPlatform()] { platform.WakeUp(); }) {}

StepResult FetchStep::Step() {
  while (std::optional<TransferBatch::Finished> finished = batch_.TakeOne()) {
    // Transfers may end in any order; the request's index puts each response in its own slot.
    responses_[finished->request] = std::move(finished->response);
  }
  return batch_.Done() ? StepResult::kDone : StepResult::kWait;
}

std::vector<HttpResponse> FetchAll(const std::vector<HttpRequest>& requests) {
  FetchStep fetch(requests);
  Drive(fetch);
  return std::move(fetch.Responses());
}

}  // namespace tdw

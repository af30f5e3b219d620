#include "net/transfer_batch.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <exception>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/platform.h"
#include "net/curl_easy.h"
#include "net/http_transfer.h"
#include "net/transfer_settings.h"

namespace tdw {
namespace {

using MultiHandle = std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)>;

// The worker's side of one batch. Everything it reads was copied in before it started.
class Batch {
 public:
  Batch(const std::vector<HttpRequest>& requests, const TransferSettings& settings)
      : settings_(settings), multi_(curl_multi_init(), &curl_multi_cleanup) {
    transfers_.reserve(requests.size());
    for (const HttpRequest& request : requests) {
      transfers_.push_back(std::make_unique<HttpTransfer>(request, settings, cancel_));
      origins_.push_back(request.Origin());
    }
    responses_.resize(requests.size());
    started_.resize(requests.size(), false);
  }

  // Worker thread: runs until every transfer has ended or the batch is cancelled.
  void Run() {
    if (!multi_) cancel_ = true;
    while (!cancel_) {
      // Room that a finished transfer left is filled before waiting, not after.
      const bool started = StartWhatFits();
      int stillRunning = 0;
      curl_multi_perform(multi_.get(), &stillRunning);
      const bool ended = EndFinishedTransfers();
      if (running_.empty() && nextUnstarted_ == transfers_.size()) return;
      if (!started && !ended) curl_multi_poll(multi_.get(), nullptr, 0, 100, nullptr);
    }
    AbandonRunning();
  }

  // Any thread: makes Run() give up at once.
  void Cancel() {
    cancel_ = true;
    if (multi_) curl_multi_wakeup(multi_.get());
  }

  std::vector<HttpResponse> TakeResponses() { return std::move(responses_); }

 private:
  bool HasRoom(size_t i) const {
    if (origins_[i].empty()) return true;
    const auto found = perOrigin_.find(origins_[i]);
    return found == perOrigin_.end() || found->second < settings_.maxTransfersPerHost;
  }

  // Starts, in request order, every transfer there is room for; true when it started one.
  bool StartWhatFits() {
    bool started = false;
    for (size_t i = nextUnstarted_;
         i < transfers_.size() && running_.size() < settings_.maxTransfers; ++i) {
      if (started_[i] || !HasRoom(i)) continue;
      started_[i] = true;
      CURL* handle = transfers_[i]->Begin();
      if (handle == nullptr || curl_multi_add_handle(multi_.get(), handle) != CURLM_OK) {
        responses_[i] = transfers_[i]->Finish(CURLE_COULDNT_CONNECT);
        continue;
      }
      running_[handle] = i;
      if (!origins_[i].empty()) ++perOrigin_[origins_[i]];
      started = true;
    }
    while (nextUnstarted_ < transfers_.size() && started_[nextUnstarted_]) ++nextUnstarted_;
    return started;
  }

  // True when a transfer ended (or went on to a redirect).
  bool EndFinishedTransfers() {
    bool ended = false;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_.get(), &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      ended = true;
      CURL* handle = message->easy_handle;
      const CURLcode code = message->data.result;
      curl_multi_remove_handle(multi_.get(), handle);
      const size_t i = running_.at(handle);
      if (transfers_[i]->FollowRedirect(code) &&
          curl_multi_add_handle(multi_.get(), handle) == CURLM_OK) {
        continue;
      }
      End(handle, code);
    }
    return ended;
  }

  void End(CURL* handle, CURLcode code) {
    const size_t i = running_.at(handle);
    running_.erase(handle);
    if (!origins_[i].empty()) --perOrigin_[origins_[i]];
    responses_[i] = transfers_[i]->Finish(code);
  }

  // Transfers not started yet stay unsent (no status); those in flight end as abandoned.
  void AbandonRunning() {
    while (!running_.empty()) {
      CURL* handle = running_.begin()->first;
      curl_multi_remove_handle(multi_.get(), handle);
      End(handle, CURLE_ABORTED_BY_CALLBACK);
    }
  }

  TransferSettings settings_;
  std::atomic<bool> cancel_{false};
  MultiHandle multi_;
  std::vector<std::unique_ptr<HttpTransfer>> transfers_;
  std::vector<std::string> origins_;  // "" for a proxied request: no cap of its own
  std::vector<HttpResponse> responses_;
  std::vector<bool> started_;
  size_t nextUnstarted_ = 0;         // every request before it has started
  std::map<CURL*, size_t> running_;  // handle in flight -> request index
  std::map<std::string, size_t> perOrigin_;
};

}  // namespace

std::vector<HttpResponse> PerformAll(const std::vector<HttpRequest>& requests) {
  InitInternetLibrary();
  Batch batch(requests, CurrentTransferSettings());
  auto worker = std::async(std::launch::async, [&batch] { batch.Run(); });
  try {
    do {
      CurrentPlatform().DoEvents();
    } while (worker.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready);
  } catch (const std::exception&) {
    batch.Cancel();
    worker.wait();
    throw;
  }
  worker.get();
  return batch.TakeResponses();
}

}  // namespace tdw

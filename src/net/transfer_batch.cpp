#include "net/transfer_batch.h"

#include <atomic>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "net/curl_easy.h"
#include "net/http_transfer.h"
#include "net/transfer_settings.h"

namespace tdw {
namespace {

using MultiHandle = std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)>;

// What a transfer ends with when the multi handle it runs on fails.
CURLcode TransferFailure(CURLMcode code) {
  return code == CURLM_OUT_OF_MEMORY ? CURLE_OUT_OF_MEMORY : CURLE_FAILED_INIT;
}

// The longest the worker sleeps in one poll: a cancel whose wake-up failed waits no longer.
constexpr int kLongestPollMilliseconds = 100;

}  // namespace

// The worker's side of one batch. Everything it reads was copied in before it started; only the
// queue of finished transfers and the cancel flag are shared with the batch's own thread.
class TransferWorker {
 public:
  TransferWorker(const std::vector<HttpRequest>& requests, const TransferSettings& settings,
                 std::function<void()> onFinished)
      : settings_(settings),
        onFinished_(std::move(onFinished)),
        multi_(curl_multi_init(), &curl_multi_cleanup),
        requests_(requests),
        transfers_(requests.size()),
        started_(requests.size(), false) {
    origins_.reserve(requests.size());
    for (const HttpRequest& request : requests) origins_.push_back(request.Origin());
  }

  // Worker thread: runs until every transfer has ended or the batch is cancelled.
  void Run() {
    if (!multi_) {
      FailAll(CURLM_OUT_OF_MEMORY);
      return;
    }
    while (!cancel_) {
      // Room that a finished transfer left is filled before waiting, not after.
      const bool started = StartWhatFits();
      int stillRunning = 0;
      const CURLMcode performed = curl_multi_perform(multi_.get(), &stillRunning);
      if (performed != CURLM_OK) {
        FailAll(performed);
        return;
      }
      const bool ended = EndFinishedTransfers();
      if (running_.empty() && nextUnstarted_ == transfers_.size()) return;
      if (started || ended) continue;
      const CURLMcode polled =
          curl_multi_poll(multi_.get(), nullptr, 0, kLongestPollMilliseconds, nullptr);
      if (polled != CURLM_OK) {
        FailAll(polled);
        return;
      }
    }
    EndRunning(CURLE_ABORTED_BY_CALLBACK);
  }

  // Any thread: makes Run() give up at once.
  void Cancel() {
    cancel_ = true;
    if (!multi_) return;
    // A wake-up that fails costs the rest of the worker's poll, kLongestPollMilliseconds at most.
    [[maybe_unused]] const CURLMcode woken = curl_multi_wakeup(multi_.get());
  }

  // Any thread. The room the response leaves goes to the next request: the worker is woken for it
  // unless every request has started.
  std::optional<TransferBatch::Finished> TakeOne() {
    std::optional<TransferBatch::Finished> taken;
    {
      const std::lock_guard lock(mutex_);
      if (finished_.empty()) return std::nullopt;
      taken = std::move(finished_.front());
      finished_.pop_front();
      --queued_;
    }
    if (!allStarted_ && multi_) {
      // A wake-up that fails costs the rest of the worker's poll, kLongestPollMilliseconds at most.
      [[maybe_unused]] const CURLMcode woken = curl_multi_wakeup(multi_.get());
    }
    return taken;
  }

 private:
  bool HasRoom(size_t i) const {
    if (origins_[i].empty()) return true;
    const auto found = perOrigin_.find(origins_[i]);
    return found == perOrigin_.end() || found->second < settings_.maxTransfersPerHost;
  }

  // Transfers in flight: running, or ended and queued until the owner takes them.
  size_t InFlight() const { return running_.size() + queued_; }

  // Starts, in request order, every transfer there is room for; true when it started one. A
  // transfer's state is made as it starts and goes once its response is queued.
  bool StartWhatFits() {
    bool started = false;
    for (size_t i = nextUnstarted_; i < transfers_.size() && InFlight() < settings_.maxTransfers;
         ++i) {
      if (started_[i] || !HasRoom(i)) continue;
      started_[i] = true;
      transfers_[i] = std::make_unique<HttpTransfer>(std::move(requests_[i]), settings_, cancel_);
      const CURLcode begun = transfers_[i]->Begin();
      if (begun != CURLE_OK) {
        Publish(i, begun);
        continue;
      }
      CURL* handle = transfers_[i]->Handle();
      const CURLMcode added = curl_multi_add_handle(multi_.get(), handle);
      if (added != CURLM_OK) {
        Publish(i, TransferFailure(added));
        continue;
      }
      running_[handle] = i;
      if (!origins_[i].empty()) ++perOrigin_[origins_[i]];
      started = true;
    }
    while (nextUnstarted_ < transfers_.size() && started_[nextUnstarted_]) ++nextUnstarted_;
    if (nextUnstarted_ == transfers_.size()) allStarted_ = true;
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
      const CURLMcode removed = curl_multi_remove_handle(multi_.get(), handle);
      if (removed != CURLM_OK) {
        End(handle, TransferFailure(removed));
        continue;
      }
      const std::optional<CURLcode> over = transfers_[running_.at(handle)]->FollowRedirect(code);
      if (over) {
        End(handle, *over);
        continue;
      }
      const CURLMcode added = curl_multi_add_handle(multi_.get(), handle);
      if (added != CURLM_OK) End(handle, TransferFailure(added));
    }
    return ended;
  }

  void End(CURL* handle, CURLcode code) {
    const size_t i = running_.at(handle);
    running_.erase(handle);
    if (!origins_[i].empty()) --perOrigin_[origins_[i]];
    Publish(i, code);
  }

  // Ends every transfer in flight with `code`. A handle that libcurl does not let go of is cleaned
  // up all the same, which takes it out of the multi handle.
  void EndRunning(CURLcode code) {
    while (!running_.empty()) {
      CURL* handle = running_.begin()->first;
      const CURLMcode removed = curl_multi_remove_handle(multi_.get(), handle);
      End(handle, removed == CURLM_OK ? code : TransferFailure(removed));
    }
  }

  // The multi handle failed: every transfer in flight ends with the failure, and the others are
  // never sent.
  void FailAll(CURLMcode code) {
    for (size_t i = nextUnstarted_; i < transfers_.size(); ++i) {
      if (started_[i]) continue;
      started_[i] = true;
      Publish(i, TransferFailure(code));
    }
    nextUnstarted_ = transfers_.size();
    allStarted_ = true;
    EndRunning(TransferFailure(code));
  }

  // Hands transfer i's response over, its handle released and its state gone. A request that never
  // started (the multi handle failed first) has none to finish.
  void Publish(size_t i, CURLcode code) {
    HttpResponse response;
    if (transfers_[i]) {
      response = transfers_[i]->Finish(code);
      transfers_[i].reset();
    } else {
      response.code = code;
    }
    {
      const std::lock_guard lock(mutex_);
      finished_.push_back({i, std::move(response)});
      ++queued_;
    }
    onFinished_();
  }

  const TransferSettings settings_;
  const std::function<void()> onFinished_;
  std::atomic<bool> cancel_{false};
  MultiHandle multi_;
  std::vector<HttpRequest> requests_;  // each moved into its transfer as it starts
  std::vector<std::unique_ptr<HttpTransfer>> transfers_;  // those in flight
  std::vector<std::string> origins_;  // "" for a proxied request: no cap of its own
  std::vector<bool> started_;
  size_t nextUnstarted_ = 0;  // every request before it has started
  std::atomic<bool> allStarted_{false};
  std::map<CURL*, size_t> running_;  // handle in flight -> request index
  std::map<std::string, size_t> perOrigin_;
  std::mutex mutex_;
  std::deque<TransferBatch::Finished> finished_;  // guarded by mutex_
  std::atomic<size_t> queued_{0};                 // finished_.size(), for the worker to read
};

TransferBatch::TransferBatch(const std::vector<HttpRequest>& requests,
                             std::function<void()> onFinished)
    : requests_(requests.size()) {
  if (requests.empty()) return;
  InitInternetLibrary();
  worker_ =
      std::make_unique<TransferWorker>(requests, CurrentTransferSettings(), std::move(onFinished));
  thread_ = std::thread([worker = worker_.get()] { worker->Run(); });
}

TransferBatch::~TransferBatch() {
  if (!worker_) return;
  worker_->Cancel();
  thread_.join();
}

std::optional<TransferBatch::Finished> TransferBatch::TakeOne() {
  if (!worker_) return std::nullopt;
  std::optional<Finished> finished = worker_->TakeOne();
  if (finished) ++taken_;
  return finished;
}

}  // namespace tdw

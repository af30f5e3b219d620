// Performs many requests at once on libcurl's multi interface, on a worker thread that the batch
// starts when it is made and stops when it goes. The worker sleeps in curl_multi_poll until a
// socket or a timeout of libcurl's needs it, and hands each transfer over as it ends: it queues the
// response and calls the owner's callback, and the owner takes what ended (TakeOne) on its own
// thread. A response queued and not yet taken counts as in flight, so the responses held at once
// are bounded by the cap, however slowly the owner takes them. The batch's public members are for
// the thread that made it.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "net/http_request.h"

namespace tdw {

class TransferWorker;

class TransferBatch {
 public:
  // A request's response, with the request's place in the batch.
  struct Finished {
    size_t request = 0;
    HttpResponse response;
  };

  // Starts the requests. The transfer settings in force now hold for the whole batch: at most
  // maxTransfers in flight or queued, and at most maxTransfersPerHost to one origin host (through
  // a proxy only the total counts). Requests start in their order as room allows, so with
  // maxTransfers 1 they run one after another, each once the one before it has been taken.
  // `onFinished` is called on the worker thread each time a response has been queued; it must
  // return at once and must not use the batch.
  TransferBatch(const std::vector<HttpRequest>& requests, std::function<void()> onFinished);
  // Abandons the transfers in flight (those not started are never sent) and waits for the worker.
  ~TransferBatch();
  TransferBatch(const TransferBatch&) = delete;
  TransferBatch& operator=(const TransferBatch&) = delete;

  // The response queued first of those not taken yet, in the order their transfers ended; none
  // while every transfer left is in flight. Its room goes to the next request.
  std::optional<Finished> TakeOne();
  // True once every request's response has been taken.
  bool Done() const { return taken_ == requests_; }

 private:
  size_t requests_ = 0;
  size_t taken_ = 0;
  std::unique_ptr<TransferWorker> worker_;
  std::thread thread_;
};

}  // namespace tdw

// TransferBatch: many requests at once on loopback servers. Each transfer handed over as it ends,
// the caps on transfers in flight (in all, per origin host, and through a proxy), order, a stalled
// server among the rest, conditional requests and compressed bodies.
#include "net/transfer_batch.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/wake_signal.h"
#include "net_test.h"
#include "support/loopback_http_server.h"

namespace tdw {
namespace {

using test::CannedReply;
using test::HttpReply;
using test::LoopbackHttpServer;
using test::PerformAll;

// Long enough that transfers started together overlap even on a busy machine.
constexpr std::chrono::milliseconds kSlow{400};

// Leaves the proxy fields and validators at their defaults, so the request goes directly to the
// server and carries no condition.
HttpRequest RequestTo(const LoopbackHttpServer& server, const std::string& path) {
  HttpRequest request;
  request.host = server.host();
  request.path = path;
  request.agent = "test";
  return request;
}

// The gzip form of `bytes`.
std::string Gzip(const std::string& bytes) {
  z_stream stream{};
  // Adding 16 to the window bits of 15 makes zlib write a gzip header and trailer instead of its
  // own format.
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
  // deflateBound depends on the stream's settings and so must follow deflateInit2. With the output
  // sized for the worst case, one deflate call with Z_FINISH completes the stream, and total_out
  // then gives the length to keep.
  std::string out(deflateBound(&stream, bytes.size()) + 32, '\0');
  // zlib declares its input pointer as non-const but does not write through it, so casting away
  // const leaves the caller's bytes unchanged.
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// A batch whose owner counts the times it was told that a transfer ended, and sleeps on them.
struct Told {
  explicit Told(const std::vector<HttpRequest>& requests)
      : batch(requests, [this] {
          ++tellings;
          signal.Raise();
        }) {}
  WakeSignal signal;
  std::atomic<int> tellings = 0;
  TransferBatch batch;  // last: its worker stops before the rest goes
};

class TransferBatchTest : public test::NetTest {
 protected:
  // Each call starts from the current settings and changes one field, so the second keeps what the
  // first set.
  void Limit(size_t total, size_t perHost) {
    SetTransferSetting(&TransferSettings::maxTransfers, total);
    SetTransferSetting(&TransferSettings::maxTransfersPerHost, perHost);
  }
  // `count` requests for /slow0 … on `server`, each answered after kSlow.
  static std::vector<HttpRequest> SlowRequests(LoopbackHttpServer& server, int count) {
    std::vector<HttpRequest> requests;
    for (int i = 0; i < count; ++i) {
      const std::string path = "slow" + std::to_string(i);
      // The body repeats the path, and each request gets its own path so that the replies can be
      // told apart.
      server.Serve("/" + path, CannedReply{HttpReply(200, path), kSlow});
      requests.push_back(RequestTo(server, path));
    }
    return requests;
  }
};

TEST_F(TransferBatchTest, ResponsesComeInRequestOrderWhateverOrderTheyArriveIn) {
  LoopbackHttpServer server;
  std::vector<HttpRequest> requests;
  for (int i = 0; i < 6; ++i) {
    const std::string path = "doc" + std::to_string(i);
    // The delays fall from 50 * 6 = 300 ms for doc0 to 50 ms for doc5, so later documents tend to
    // be ready first and answers stored in order of arrival would land in the wrong places.
    server.Serve("/" + path,
                 CannedReply{HttpReply(200, path), std::chrono::milliseconds(50 * (6 - i))});
    requests.push_back(RequestTo(server, path));
  }
  const std::vector<HttpResponse> responses = PerformAll(requests);
  ASSERT_EQ(responses.size(), requests.size());
  for (size_t i = 0; i < responses.size(); ++i) {
    EXPECT_TRUE(responses[i].Arrived());
    EXPECT_EQ(responses[i].body, "doc" + std::to_string(i));
  }
  // An empty batch is valid and gives an empty result.
  EXPECT_TRUE(PerformAll({}).empty());
}

TEST_F(TransferBatchTest, TransfersInFlightStayWithinTheCaps) {
  struct Case {
    const char* name;
    size_t total;
    size_t perHost;
    int mostAtOnce;
  } cases[] = {
      {"one at a time", 1, 4, 1},
      {"per host cap", 64, 4, 4},
      {"total cap below the per host cap", 3, 4, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Limit(c.total, c.perHost);
    // A new server for each row, so the peak of an earlier row cannot count towards this one.
    LoopbackHttpServer server;
    // Two more than the smaller cap, giving 3, 6 and 5 requests. Some must therefore wait, and
    // there are enough to fill the cap.
    const int count = static_cast<int>(std::min(c.total, c.perHost)) + 2;
    const std::vector<HttpResponse> responses = PerformAll(SlowRequests(server, count));
    for (const HttpResponse& response : responses) EXPECT_TRUE(response.Arrived());
    // Equality checks both directions: the cap is not exceeded, and the batch does use all of it.
    EXPECT_EQ(server.MostConcurrent(), c.mostAtOnce);
  }
}

TEST_F(TransferBatchTest, EveryOriginHasItsOwnCap) {
  // The total of 64 is far above the six requests, so only the limit of 2 for each host can hold
  // anything back.
  Limit(64, 2);
  LoopbackHttpServer first;
  LoopbackHttpServer second;
  std::vector<HttpRequest> requests = SlowRequests(first, 3);
  for (HttpRequest& request : SlowRequests(second, 3)) requests.push_back(request);
  for (const HttpResponse& response : PerformAll(requests)) EXPECT_TRUE(response.Arrived());
  // Both servers reach 2 with three requests apiece. A cap shared between them could not let both
  // peak there at the same time, though the peaks are recorded separately.
  EXPECT_EQ(first.MostConcurrent(), 2);
  EXPECT_EQ(second.MostConcurrent(), 2);
}

TEST_F(TransferBatchTest, ThroughAProxyOnlyTheTotalCapHolds) {
  // All seven requests name the same origin, so a cap per host would stop at 2. A peak of 6 shows
  // that only the total applies, with the seventh request waiting its turn.
  Limit(6, 2);
  LoopbackHttpServer proxy(0);
  std::vector<HttpRequest> requests;
  for (int i = 0; i < 7; ++i) {
    const std::string path = "doc" + std::to_string(i);
    proxy.Serve("http://origin.example/" + path, CannedReply{HttpReply(200, path), kSlow});
    HttpRequest request;
    request.host = "origin.example";
    request.path = path;
    request.proxyHost = proxy.host();
    request.proxyPort = proxy.port();
    requests.push_back(request);
  }
  for (const HttpResponse& response : PerformAll(requests)) EXPECT_TRUE(response.Arrived());
  EXPECT_EQ(proxy.MostConcurrent(), 6);
}

TEST_F(TransferBatchTest, StalledServerHoldsUpNoOtherTransfer) {
  // The stalled request and the three slow ones together exactly fill the cap of 4, so none has to
  // wait for the stalled one to give up.
  Limit(64, 4);
  LoopbackHttpServer server;
  // Silent far longer than the stall timeout: the client gives up, the server never answers.
  server.Serve("/stall", CannedReply{HttpReply(200, "never"), std::chrono::seconds(30)});
  std::vector<HttpRequest> requests = {RequestTo(server, "stall")};
  for (HttpRequest& request : SlowRequests(server, 3)) requests.push_back(request);
  const std::vector<HttpResponse> responses = PerformAll(requests);
  // The failed transfer keeps its place in the result, at the index of its request.
  EXPECT_FALSE(responses[0].Arrived());
  for (size_t i = 1; i < responses.size(); ++i) EXPECT_TRUE(responses[i].Arrived());
  EXPECT_EQ(server.MostConcurrent(), 4) << "the others ran beside the stalled one";
}

TEST_F(TransferBatchTest, EachTransferIsHandedOverAsItEndsAndItsOwnerToldOfIt) {
  LoopbackHttpServer server;
  const std::vector<int> delays = {600, 0, 300};
  std::vector<HttpRequest> requests;
  for (const int delay : delays) {
    const std::string path = "after" + std::to_string(delay);
    server.Serve("/" + path, CannedReply{HttpReply(200, path), std::chrono::milliseconds(delay)});
    requests.push_back(RequestTo(server, path));
  }
  Told told(requests);
  TransferBatch& batch = told.batch;
  std::vector<size_t> order;
  while (!batch.Done()) {
    told.signal.Wait();
    while (std::optional<TransferBatch::Finished> finished = batch.TakeOne()) {
      EXPECT_EQ(finished->response.body, "after" + std::to_string(delays.at(finished->request)));
      order.push_back(finished->request);
    }
  }
  EXPECT_EQ(order, (std::vector<size_t>{1, 2, 0})) << "in the order they ended";
  EXPECT_EQ(told.tellings, 3);
  EXPECT_FALSE(batch.TakeOne());
}

// An owner that takes its responses slowly holds no more of them than the cap: one queued and not
// yet taken keeps its room until it is taken.
TEST_F(TransferBatchTest, AResponseNotYetTakenKeepsItsRoom) {
  Limit(2, 6);
  LoopbackHttpServer server;
  std::vector<HttpRequest> requests;
  for (int i = 0; i < 4; ++i) {
    const std::string path = "doc" + std::to_string(i);
    server.Serve("/" + path, HttpReply(200, path));
    requests.push_back(RequestTo(server, path));
  }
  Told told(requests);
  TransferBatch& batch = told.batch;
  const auto awaitTellings = [&](int count) {
    while (told.tellings < count) told.signal.Wait();
    // Time for a request sent beyond the cap to reach the server.
    std::this_thread::sleep_for(kSlow);
  };

  awaitTellings(2);
  EXPECT_EQ(server.Requests().size(), 2u) << "nothing taken: no room for a third";
  ASSERT_TRUE(batch.TakeOne());
  awaitTellings(3);
  EXPECT_EQ(server.Requests().size(), 3u) << "the room of the one taken, and no more";
  EXPECT_EQ(told.tellings, 3);

  size_t taken = 1;
  while (!batch.Done()) {
    if (batch.TakeOne()) {
      ++taken;
    } else {
      told.signal.Wait();
    }
  }
  EXPECT_EQ(taken, requests.size());
  EXPECT_EQ(server.Requests().size(), requests.size());
}

TEST_F(TransferBatchTest, ValidatorsAreSentBackAndNotModifiedHasNoBody) {
  LoopbackHttpServer server;
  server.Serve("/doc", HttpReply(304, ""));
  HttpRequest request = RequestTo(server, "doc");
  // The quotes belong to the validator and must reach the server as given.
  request.ifNoneMatch = "\"v1\"";
  request.ifModifiedSince = "Tue, 29 Jun 1999 12:34:56 GMT";
  // A 304 counts as a response that arrived, so the caller has to look at the status to learn that
  // there is no new document.
  const HttpResponse response = PerformAll({request}).front();
  EXPECT_TRUE(response.Arrived());
  EXPECT_EQ(response.status, 304);
  EXPECT_EQ(response.body, "");
  const std::string conditional = server.Requests().back().headers;
  EXPECT_NE(conditional.find("If-None-Match: \"v1\"\r\n"), std::string::npos) << conditional;
  EXPECT_NE(conditional.find("If-Modified-Since: Tue, 29 Jun 1999 12:34:56 GMT\r\n"),
            std::string::npos);

  PerformAll({RequestTo(server, "doc")});
  // Both conditional headers begin with If-, so one search rules out either being left over from
  // the request before.
  EXPECT_EQ(server.Requests().back().headers.find("If-"), std::string::npos)
      << "no validators, no condition";
}

TEST_F(TransferBatchTest, CompressedBodiesAreDecodedAndTheLimitHoldsForTheDecodedBytes) {
  LoopbackHttpServer server;
  const auto gzipped = [](const std::string& bytes) {
    return HttpReply(200, Gzip(bytes), {"Content-Encoding: gzip"});
  };
  // The compressed forms are far smaller than the limit, so a check on the bytes received would
  // let every row pass. 32,703 decoded bytes fit and one more overflows. The last row decodes to
  // 50 * 1,048,576 zero bytes.
  struct Case {
    const char* name;
    std::string document;
    bool overflow;
  } cases[] = {
      {"small", "Subject:compressed\r\n\r\nbody\r\n", false},
      {"32,703 bytes decoded", std::string(32703, 'a'), false},
      {"32,704 bytes decoded", std::string(32704, 'a'), true},
      {"a bomb of 50 MB", std::string(50 << 20, '\0'), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.Serve("/doc", gzipped(c.document));
    const HttpResponse response = PerformAll({RequestTo(server, "doc")}).front();
    // Overflow is reported beside a response that arrived, not as a failed transfer.
    EXPECT_TRUE(response.Arrived());
    EXPECT_EQ(response.overflow, c.overflow);
    if (!c.overflow) {
      EXPECT_EQ(response.body, c.document);
    }
    // Checked for overflowing rows too: whatever is left in the body must stay within the limit,
    // so the 50 MB are never handed over.
    EXPECT_LE(response.body.size(), kMaxBodyBytes);
  }
  const std::string headers = server.Requests().back().headers;
  // The client has to offer gzip itself, since a server may compress only what the request says it
  // accepts.
  EXPECT_NE(headers.find("Accept-Encoding: "), std::string::npos) << headers;
  EXPECT_NE(headers.find("gzip"), std::string::npos) << headers;
}

}  // namespace
}  // namespace tdw

namespace tdw {
namespace {

TEST(TransferSettingsTest, TheEnvironmentChangesTheCapsWithinTheirBounds) {
  struct Case {
    const char* name;
    const char* total;
    const char* perHost;
    size_t expectedTotal;
    size_t expectedPerHost;
  } cases[] = {
      {"unset", nullptr, nullptr, 256, 6},   {"both", "1000", "2", 1000, 2},
      {"one after another", "1", "1", 1, 1}, {"the largest", "4096", "4096", 4096, 4096},
      {"too many", "4097", "0", 256, 6},     {"no number", "many", "", 256, 6},
      {"not whole", "12x", "-3", 256, 6},
  };
  TransferSettings built = BuiltTransferSettings();
  built.maxTransfers = 256;
  built.maxTransfersPerHost = 6;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TransferSettings settings = WithCapsFrom(built, [&](const char* variable) {
      return std::string(variable) == "TDW_MAX_TRANSFERS" ? c.total : c.perHost;
    });
    EXPECT_EQ(settings.maxTransfers, c.expectedTotal);
    EXPECT_EQ(settings.maxTransfersPerHost, c.expectedPerHost);
  }
}

}  // namespace
}  // namespace tdw

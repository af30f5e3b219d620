// The fixture of the transport's tests: fresh program state, the fake desktop, and transfer
// settings with timeouts short enough that a stalled server costs a few seconds, restored
// afterwards. Not one second: on a loaded machine a live proxy can stay silent that long.
// TrustTestCa() makes HTTPS trust the run's own test CA (and nothing else).
#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/wake_signal.h"
#include "net/http_request.h"
#include "net/transfer_batch.h"
#include "net/transfer_settings.h"
#include "support/app_state_test.h"
#include "support/loopback_http_server.h"
#include "support/test_certificates.h"

namespace tdw::test {

// The batch's responses in the order of the requests, this thread sleeping until the worker says
// that another has ended.
inline std::vector<HttpResponse> PerformAll(const std::vector<HttpRequest>& requests) {
  WakeSignal ended;
  TransferBatch batch(requests, [&ended] { ended.Raise(); });
  std::vector<HttpResponse> responses(requests.size());
  for (;;) {
    while (std::optional<TransferBatch::Finished> finished = batch.TakeOne()) {
      responses[finished->request] = std::move(finished->response);
    }
    if (batch.Done()) return responses;
    ended.Wait();
  }
}

class NetTest : public AppStateTest {
 protected:
  void SetUp() override {
    AppStateTest::SetUp();
    TransferSettings quick = BuiltTransferSettings();
    quick.connectTimeoutSeconds = 5;
    quick.stallTimeoutSeconds = 3;
    quick.transferTimeoutSeconds = 10;
    SetTransferSettings(quick);
  }
  void TearDown() override {
    SetTransferSettings(BuiltTransferSettings());
    AppStateTest::TearDown();
  }

  // Changes one field of the transfer settings for the rest of the test.
  template <typename Field, typename Value>
  static void SetTransferSetting(Field TransferSettings::*field, Value value) {
    TransferSettings settings = CurrentTransferSettings();
    settings.*field = value;
    SetTransferSettings(settings);
  }

  void TrustTestCa() { SetTransferSetting(&TransferSettings::caFile, ca.caFile()); }

  // One request performed on its own.
  static HttpResponse Perform(const HttpRequest& request) { return PerformAll({request}).front(); }

  // An HTTPS server on port 443 of its own loopback address, its certificate from the test CA.
  std::unique_ptr<LoopbackHttpServer> HttpsServer(
      CertificateValidity validity = CertificateValidity::kCurrent) {
    auto server = std::make_unique<LoopbackHttpServer>(443);
    server->UseTls(ca.Issue(server->host(), validity));
    return server;
  }

  TestCertificateAuthority ca;
};

}  // namespace tdw::test

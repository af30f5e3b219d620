// The secret store against a real secret service (gnome-keyring-daemon) on a private session bus,
// and without one. Each test runs in a process of its own (ctest), as GLib keeps the first bus.
#include "secrets/secret_store.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/private_session_bus.h"
#include "support/scoped_environment.h"

namespace tdw::test {
namespace {

// Two keys name the same entry only if all three parts agree; the tests vary the user and the
// target to show this.
const SecretKey kEd{"site", "https://tide.example:443", "ed"};

TEST(SecretStore, KeepsFindsReplacesAndClearsAPassword) {
  const PrivateSessionBus bus(true);
  std::string secret;
  EXPECT_EQ(LookUpSecret(kEd, secret), SecretOutcome::kNotFound);
  EXPECT_EQ(StoreSecret(kEd, "Tidewell Client サイト https://tide.example:443", "first"),
            SecretOutcome::kDone);
  // Storing under a key already in use replaces the password instead of adding a second entry. The
  // new value has a blank and a non-ASCII letter to show that it comes back unchanged.
  EXPECT_EQ(StoreSecret(kEd, "Tidewell Client サイト https://tide.example:443", "pa55 wörd"),
            SecretOutcome::kDone);
  ASSERT_EQ(LookUpSecret(kEd, secret), SecretOutcome::kDone);
  EXPECT_EQ(secret, "pa55 wörd");

  SecretKey otherUser = kEd;
  otherUser.user = "al";
  EXPECT_EQ(LookUpSecret(otherUser, secret), SecretOutcome::kNotFound) << "a key is all three";
  SecretKey proxy{"proxy", "proxy.example:3128", "ed"};
  EXPECT_EQ(StoreSecret(proxy, "Tidewell Client プロキシ proxy.example:3128", "p"),
            SecretOutcome::kDone);

  // No password was stored for "al", yet the call succeeds, because clearing ignores the user and
  // removes ed's entry for the same site.
  EXPECT_EQ(ClearSecrets(otherUser), SecretOutcome::kDone) << "every user of the target";
  EXPECT_EQ(LookUpSecret(kEd, secret), SecretOutcome::kNotFound);
  EXPECT_EQ(ClearSecrets(kEd), SecretOutcome::kNotFound);
  // The proxy entry has the same user but another kind and target, so it outlives the clearing.
  ASSERT_EQ(LookUpSecret(proxy, secret), SecretOutcome::kDone);
  EXPECT_EQ(secret, "p");
}

TEST(SecretStore, AServiceThatStopsAnsweringIsNoServiceForTheRestOfTheRun) {
  PrivateSessionBus bus(true);
  EXPECT_EQ(StoreSecret(kEd, "label", "kept"), SecretOutcome::kDone);
  bus.PauseSecretService();
  // The marker text shows that a failed lookup leaves the caller's string as it was.
  std::string secret = "untouched";
  EXPECT_EQ(LookUpSecret(kEd, secret), SecretOutcome::kNoService);
  EXPECT_EQ(secret, "untouched");

  // The service could answer again from here on, so the kNoService results below come from what
  // the process remembers. A test sharing this process would inherit that state.
  bus.ResumeSecretService();
  EXPECT_EQ(LookUpSecret(kEd, secret), SecretOutcome::kNoService) << "it is not asked again";
  EXPECT_EQ(StoreSecret(kEd, "label", "x"), SecretOutcome::kNoService);
  EXPECT_EQ(ClearSecrets(kEd), SecretOutcome::kNoService);
}

TEST(SecretStore, ABusWithoutASecretServiceIsNoService) {
  const PrivateSessionBus bus(false);
  std::string secret = "untouched";
  EXPECT_EQ(LookUpSecret(kEd, secret), SecretOutcome::kNoService);
  EXPECT_EQ(secret, "untouched");
  EXPECT_EQ(StoreSecret(kEd, "label", "x"), SecretOutcome::kNoService);
  EXPECT_EQ(ClearSecrets(kEd), SecretOutcome::kNoService);
}

TEST(SecretStore, NoSessionBusAtAllIsNoService) {
  ScopedEnvironment environment;
  environment.Set("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tidewell-test-bus");
  // D-Bus can launch a session bus through an X display, so DISPLAY goes as well as the bus
  // address.
  environment.Set("DISPLAY", std::nullopt);
  std::string secret;
  EXPECT_EQ(LookUpSecret(kEd, secret), SecretOutcome::kNoService);
  EXPECT_EQ(StoreSecret(kEd, "label", "x"), SecretOutcome::kNoService);
}

}  // namespace
}  // namespace tdw::test

#include "secrets/secret_store.h"

#include <libsecret/secret.h>

#include <atomic>

namespace tdw {
namespace {

// How long a secret service may take to answer a question that needs no user.
constexpr int kAnswerWaitMilliseconds = 5000;

// Set once a service has let that wait pass: for the rest of the run there is none.
std::atomic<bool> serviceUnresponsive{false};

const SecretSchema kSchema = {"org.tidewell.Client.SignIn",
                              SECRET_SCHEMA_NONE,
                              {{"kind", SECRET_SCHEMA_ATTRIBUTE_STRING},
                               {"target", SECRET_SCHEMA_ATTRIBUTE_STRING},
                               {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                               {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                              0,
                              nullptr,
                              nullptr,
                              nullptr,
                              nullptr,
                              nullptr,
                              nullptr,
                              nullptr};

// A failure is the absence of a service: whatever went wrong on the bus, the password is not there
// to be had, and the caller keeps it in memory instead. The error's text may name the bus, never a
// secret.
SecretOutcome Failed(GError* error) {
  g_error_free(error);
  return SecretOutcome::kNoService;
}

// A service that owns its name on the bus but does not answer would hold each of libsecret's calls
// for D-Bus's own timeout (25 s), on the user-interface thread. So every operation first asks for
// the service's collections, which needs no user, and waits kAnswerWaitMilliseconds at most. The
// operations themselves are not cut short: unlocking a keyring asks the user, who takes their time.
bool ServiceAnswers() {
  if (serviceUnresponsive) return false;
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus == nullptr) {
    g_error_free(error);
    return false;
  }
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.secrets", "/org/freedesktop/secrets", "org.freedesktop.DBus.Properties",
      "Get", g_variant_new("(ss)", "org.freedesktop.Secret.Service", "Collections"),
      G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, kAnswerWaitMilliseconds, nullptr, &error);
  g_object_unref(bus);
  if (reply != nullptr) {
    g_variant_unref(reply);
    return true;
  }
  const bool timedOut = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT);
  // Any other answer, an error included, comes from a service that runs; libsecret then talks to
  // it and says what it can do.
  const bool answered = !timedOut &&
                        !g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) &&
                        !g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER);
  g_error_free(error);
  if (timedOut) serviceUnresponsive = true;
  return answered;
}

}  // namespace

SecretOutcome LookUpSecret(const SecretKey& key, std::string& secret) {
  if (!ServiceAnswers()) return SecretOutcome::kNoService;
  GError* error = nullptr;
  gchar* found =
      secret_password_lookup_sync(&kSchema, nullptr, &error, "kind", key.kind.c_str(), "target",
                                  key.target.c_str(), "user", key.user.c_str(), nullptr);
  if (error != nullptr) return Failed(error);
  if (found == nullptr) return SecretOutcome::kNotFound;
  secret = found;
  secret_password_free(found);  // wipes its copy
  return SecretOutcome::kDone;
}

SecretOutcome StoreSecret(const SecretKey& key, const std::string& label,
                          const std::string& secret) {
  if (!ServiceAnswers()) return SecretOutcome::kNoService;
  GError* error = nullptr;
  const gboolean stored = secret_password_store_sync(
      &kSchema, SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(), nullptr, &error, "kind",
      key.kind.c_str(), "target", key.target.c_str(), "user", key.user.c_str(), nullptr);
  if (error != nullptr) return Failed(error);
  return stored ? SecretOutcome::kDone : SecretOutcome::kNoService;
}

SecretOutcome ClearSecrets(const SecretKey& key) {
  if (!ServiceAnswers()) return SecretOutcome::kNoService;
  GError* error = nullptr;
  const gboolean cleared = secret_password_clear_sync(
      &kSchema, nullptr, &error, "kind", key.kind.c_str(), "target", key.target.c_str(), nullptr);
  if (error != nullptr) return Failed(error);
  return cleared ? SecretOutcome::kDone : SecretOutcome::kNotFound;
}

}  // namespace tdw

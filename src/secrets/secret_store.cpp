#include "secrets/secret_store.h"

#include <libsecret/secret.h>

namespace tdw {
namespace {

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

}  // namespace

SecretOutcome LookUpSecret(const SecretKey& key, std::string& secret) {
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
  GError* error = nullptr;
  const gboolean stored = secret_password_store_sync(
      &kSchema, SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(), nullptr, &error, "kind",
      key.kind.c_str(), "target", key.target.c_str(), "user", key.user.c_str(), nullptr);
  if (error != nullptr) return Failed(error);
  return stored ? SecretOutcome::kDone : SecretOutcome::kNoService;
}

SecretOutcome ClearSecrets(const SecretKey& key) {
  GError* error = nullptr;
  const gboolean cleared = secret_password_clear_sync(
      &kSchema, nullptr, &error, "kind", key.kind.c_str(), "target", key.target.c_str(), nullptr);
  if (error != nullptr) return Failed(error);
  return cleared ? SecretOutcome::kDone : SecretOutcome::kNotFound;
}

}  // namespace tdw

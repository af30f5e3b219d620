/*
 * Builds X.509 certificates in memory with OpenSSL and hands them out as PEM text. The authority's
 * constructor makes a self-signed CA certificate and writes it, without its key, to the file that
 * clients load. Issue signs a fresh host key's certificate with the CA's key, while
 * SelfSignedIdentity signs with the host's own; both describe the host through ServerExtensions.
 * All of them build on NewCertificate, and a step that fails a Check ends in std::runtime_error.
 */
#include "support/test_certificates.h"

#include <arpa/inet.h>
#include <openssl/bio.h>
#include <openssl/ec.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tdw::test {
namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Certificate = std::unique_ptr<X509, decltype(&X509_free)>;

constexpr long kHour = 3600;
constexpr long kDay = 24 * kHour;

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test certificate: ") + what + " failed");
}

Key NewKey() {
  Key key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
  Check(key != nullptr, "key generation");
  return key;
}

// The context lets OpenSSL derive values from the certificates themselves, such as a key
// identifier from the public key, so `certificate` must already hold its key. Without a
// configuration database, `value` cannot refer to configuration sections.
void AddExtension(X509* certificate, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
  Check(extension != nullptr, "extension");
  // X509_add_ext appends a copy (-1 means at the end), so the original is still ours to free.
  X509_add_ext(certificate, extension, -1);
  X509_EXTENSION_free(extension);
}

using Extensions = std::vector<std::pair<int, std::string>>;

// A certificate for `key` named `commonName`, valid from `notBefore` to `notAfter` seconds from
// now, with the given extensions, signed by `issuerKey` (self-signed when `issuer` is null).
Certificate NewCertificate(EVP_PKEY* key, const std::string& commonName, long notBefore,
                           long notAfter, const Extensions& extensions, X509* issuer,
                           EVP_PKEY* issuerKey) {
  // Shared by every authority in the process, since one issuer must not use a serial number twice.
  static std::atomic<long> serial{1};
  Certificate certificate(X509_new(), &X509_free);
  Check(certificate != nullptr, "X509_new");
  X509* c = certificate.get();
  // Versions are encoded from zero: 2 means X.509 v3, the version that allows extensions.
  X509_set_version(c, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(c), serial++);
  X509_gmtime_adj(X509_getm_notBefore(c), notBefore);
  X509_gmtime_adj(X509_getm_notAfter(c), notAfter);
  X509_set_pubkey(c, key);
  X509_NAME* name = X509_get_subject_name(c);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
  // `name` points into the certificate, so the common name must be in place before a self-signed
  // certificate copies it as its issuer.
  X509_set_issuer_name(c, issuer != nullptr ? X509_get_subject_name(issuer) : name);
  X509* signer = issuer != nullptr ? issuer : c;
  // The subject's identifier comes first: in a self-signed certificate the authority's identifier
  // is taken from it.
  AddExtension(c, signer, NID_subject_key_identifier, "hash");
  AddExtension(c, signer, NID_authority_key_identifier, "keyid:always");
  for (const auto& [nid, value] : extensions) AddExtension(c, signer, nid, value);
  // Signing comes last because the signature covers all the fields above. X509_sign returns the
  // signature's length, not 1, on success.
  Check(X509_sign(c, issuerKey, EVP_sha256()) > 0, "signing");
  return certificate;
}

// The memory BIO owns the bytes and does not end them with a null, so they are copied by size
// before it is freed.
std::string Pem(const std::function<int(BIO*)>& write) {
  const std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
  Check(write(bio.get()) == 1, "PEM writing");
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<size_t>(size));
}

bool IsIpv4Address(const std::string& host) {
  in_addr address{};
  return inet_pton(AF_INET, host.c_str(), &address) == 1;
}

}  // namespace

TestCertificateAuthority::TestCertificateAuthority()
    : key_(NewKey()), certificate_(nullptr, &X509_free) {
  const Extensions extensions = {{NID_basic_constraints, "critical,CA:TRUE"},
                                 {NID_key_usage, "critical,keyCertSign,cRLSign"}};
  // Two days either way encloses the dates of both kinds of issued certificate, so an expired one
  // fails by its own dates and not the CA's.
  certificate_ = NewCertificate(key_.get(), "Tidewell Test CA", -2 * kDay, 2 * kDay, extensions,
                                nullptr, key_.get());
  std::string pattern = (std::filesystem::temp_directory_path() / "tdw-ca-XXXXXX").string();
  Check(mkdtemp(pattern.data()) != nullptr, "mkdtemp");
  folder_ = pattern + "/";
  caFile_ = folder_ + "ca.pem";
  std::ofstream(caFile_, std::ios::binary)
      << Pem([&](BIO* bio) { return PEM_write_bio_X509(bio, certificate_.get()); });
}

TestCertificateAuthority::~TestCertificateAuthority() {
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

namespace {

Extensions ServerExtensions(const std::string& host) {
  return {{NID_subject_alt_name, (IsIpv4Address(host) ? "IP:" : "DNS:") + host},
          {NID_ext_key_usage, "serverAuth"}};
}

TlsIdentity IdentityOf(const Certificate& certificate, const Key& key) {
  TlsIdentity identity;
  identity.certificatePem =
      Pem([&](BIO* bio) { return PEM_write_bio_X509(bio, certificate.get()); });
  identity.keyPem = Pem([&](BIO* bio) {
    // The null cipher leaves the key unencrypted, so a server can load it without a password.
    return PEM_write_bio_PrivateKey(bio, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
  });
  return identity;
}

}  // namespace

TlsIdentity TestCertificateAuthority::Issue(const std::string& host,
                                            CertificateValidity validity) const {
  const Key key = NewKey();
  const bool current = validity == CertificateValidity::kCurrent;
  // In seconds from now, a current certificate runs from -3600 to 86400 and an expired one from
  // -172800 to -86400.
  const Certificate certificate =
      NewCertificate(key.get(), host, current ? -kHour : -2 * kDay, current ? kDay : -kDay,
                     ServerExtensions(host), certificate_.get(), key_.get());
  return IdentityOf(certificate, key);
}

// Host entries and dates equal those of a current issued certificate, so a client that trusts only
// the CA has just the signer to reject.
TlsIdentity SelfSignedIdentity(const std::string& host) {
  const Key key = NewKey();
  const Certificate certificate =
      NewCertificate(key.get(), host, -kHour, kDay, ServerExtensions(host), nullptr, key.get());
  return IdentityOf(certificate, key);
}

}  // namespace tdw::test

// A certificate authority made for one test run, and the server certificates it issues: current
// ones, expired ones, for any host name or loopback address. The client is told to trust the CA
// through its CA file (TransferSettings::caFile), so HTTPS is tested with verification on.
// The CA's file lives in a temporary folder that the destructor removes.
#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

namespace tdw::test {

// A server's certificate and private key, both PEM.
struct TlsIdentity {
  std::string certificatePem;
  std::string keyPem;
};

enum class CertificateValidity {
  kCurrent,  // valid from an hour ago until tomorrow
  kExpired,  // valid two days ago, expired yesterday
};

class TestCertificateAuthority {
 public:
  TestCertificateAuthority();
  ~TestCertificateAuthority();
  TestCertificateAuthority(const TestCertificateAuthority&) = delete;
  TestCertificateAuthority& operator=(const TestCertificateAuthority&) = delete;

  // The PEM file holding the CA's certificate.
  const std::string& caFile() const { return caFile_; }

  // A certificate for `host`: an IPv4 address goes into the subject's alternative names as an
  // address, anything else as a DNS name.
  TlsIdentity Issue(const std::string& host,
                    CertificateValidity validity = CertificateValidity::kCurrent) const;

 private:
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key_;
  std::unique_ptr<X509, decltype(&X509_free)> certificate_;
  std::string folder_;
  std::string caFile_;
};

// A current certificate for `host` that no authority issued: it signs itself.
TlsIdentity SelfSignedIdentity(const std::string& host);

}  // namespace tdw::test

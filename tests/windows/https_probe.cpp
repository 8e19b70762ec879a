// The update check's HTTPS request as a Windows program, for the Wine run:
//   https_probe trust CA.pem   adds a test authority to the user's Root store
//   https_probe get URL        prints the status and the body, or the failure
// Exit status: 0 answered (or trusted), 1 the request or the import failed,
// 2 bad arguments.
#include "platform/https_get.hpp"
#include "platform/whole_file.hpp"
#include "platform/utf8_path.hpp"

#include <windows.h>
#include <wincrypt.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

int trust(const std::string& pem_file) {
  using namespace morvane;
  auto pem = platform::read_whole_file(platform::path_from_utf8(pem_file), 1 << 20);
  if (!pem) {
    std::printf("cannot read %s: %s\n", pem_file.c_str(), pem.error().c_str());
    return 1;
  }
  DWORD size = 0;
  const auto& text = pem.value();
  if (!CryptStringToBinaryA(text.data(), static_cast<DWORD>(text.size()), CRYPT_STRING_BASE64HEADER, nullptr, &size,
                            nullptr, nullptr))
    return 1;
  std::vector<BYTE> der(size);
  if (!CryptStringToBinaryA(text.data(), static_cast<DWORD>(text.size()), CRYPT_STRING_BASE64HEADER, der.data(),
                            &size, nullptr, nullptr))
    return 1;
  HCERTSTORE store = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root");
  if (!store) return 1;
  const BOOL added = CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING, der.data(), size,
                                                      CERT_STORE_ADD_REPLACE_EXISTING, nullptr);
  CertCloseStore(store, 0);
  return added ? 0 : 1;
}

int get(const std::string& url) {
  const auto start = std::chrono::steady_clock::now();
  auto response = morvane::platform::https_get({.url = url});
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  if (!response) {
    std::printf("failed after %lld ms: %s\n", static_cast<long long>(ms), response.error().c_str());
    return 1;
  }
  std::printf("status %ld after %lld ms\n%s\n", response.value().status, static_cast<long long>(ms),
              response.value().body.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string command = argv[1];
  if (command == "trust") return trust(argv[2]);
  if (command == "get") return get(argv[2]);
  return 2;
}

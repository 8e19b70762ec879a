#pragma once
// One HTTPS GET: HTTPS only (redirects too, at most 10), the server's
// certificate and host name always verified against the system's trusted
// certificates, a time-out, a cap on the body. Linux: libcurl; Windows:
// WinHTTP with the system's certificate store.
#include "base/result.hpp"

#include <cstddef>
#include <string>

namespace morvane::platform {

struct HttpsRequest {
  std::string url;
  // Linux only: a file of trusted certificates instead of the system's
  // (tests); Windows always uses its certificate store.
  std::string ca_file;
  long timeout_ms = 3000;   // the whole exchange on Linux, each step on Windows
  std::size_t body_limit = 256;
};

struct HttpsResponse {
  long status = 0;
  std::string body;
};

// Any status the server answers is a response; failures are the transport's
// (resolution, connection, TLS, time-out) and "response body too long".
Result<HttpsResponse> https_get(const HttpsRequest& request);

}  // namespace morvane::platform

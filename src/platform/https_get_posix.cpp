/*
 * Performs a single HTTPS GET with libcurl. Protocols are limited to https for the first request
 * and for every redirect. Peer and host checks are on. The write callback stores the body in a
 * Body and aborts the transfer once the body passes the limit.
 */
#include "platform/https_get.hpp"

#include <curl/curl.h>

#include <mutex>

namespace morvane::platform {
namespace {

// The collected body and its limit. too_long tells a stop at the limit apart from other transfer
// failures.
struct Body {
  std::string text;
  std::size_t limit = 0;
  bool too_long = false;
};

std::size_t collect_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* body = static_cast<Body*>(user);
  // libcurl hands over `count` items of `size` bytes, so the chunk is their product.
  std::size_t n = size * count;
  // With a limit of 256 and 200 bytes held, a chunk of 100 would make 300, so the transfer stops.
  // Nothing of that chunk is kept.
  if (body->text.size() + n > body->limit) {
    body->too_long = true;
    return 0;  // ends the transfer with an error
  }
  body->text.append(data, n);
  return n;
}

struct EasyHandle {
  CURL* curl = curl_easy_init();
  ~EasyHandle() {
    if (curl) curl_easy_cleanup(curl);
  }
};

}  // namespace

Result<HttpsResponse> https_get(const HttpsRequest& request) {
  static std::once_flag curl_ready;
  // curl_global_init must not run on several threads at once, so once-only setup guards it.
  std::call_once(curl_ready, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  EasyHandle easy;
  if (!easy.curl) return failure("could not create an HTTP client");
  Body body;
  body.limit = request.body_limit;
  CURL* c = easy.curl;
  curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, request.timeout_ms);
  // Keeps libcurl from using signals for its time-outs, which would touch the whole process.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  // The value 2 requires the certificate to match the host name.
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!request.ca_file.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, request.ca_file.c_str());
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect_body);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
  CURLcode rc = curl_easy_perform(c);
  // Checked before rc because the aborted write also makes rc fail. This gives the more precise
  // message.
  if (body.too_long) return failure("response body too long");
  if (rc != CURLE_OK) return failure(curl_easy_strerror(rc));
  HttpsResponse response;
  // Read only after a successful transfer. Any HTTP status, 404 for example, is still a response.
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
  response.body = std::move(body.text);
  return response;
}

}  // namespace morvane::platform

/*
 * Performs a single HTTPS GET with WinHTTP, through a chain of three handles. The session carries
 * the time-outs and redirect rules, the connection the host and port, and the request the path and
 * the secure flag. Handles close in reverse order of declaration, so the request closes first. The
 * body is read in 512-byte pieces and checked against the limit before each append.
 */
#include "platform/https_get.hpp"

#include "platform/windows_text.hpp"

#include <windows.h>
#include <winhttp.h>

namespace morvane::platform {
namespace {

struct Handle {
  // Closed in its destructor, so every early return releases what was opened so far.
  HINTERNET h = nullptr;
  ~Handle() {
    if (h) WinHttpCloseHandle(h);
  }
};

Error last_error() { return failure(windows_error_text(GetLastError())); }

}  // namespace

Result<HttpsResponse> https_get(const HttpsRequest& request) {
  const std::wstring url = wide_from_utf8(request.url);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  // A length of -1 makes WinHttpCrackUrl return pointers into `url` instead of copies. The host
  // and path are copied out right after.
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  parts.dwUrlPathLength = static_cast<DWORD>(-1);
  parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (!WinHttpCrackUrl(url.c_str(), 0, 0, &parts)) return last_error();
  if (parts.nScheme != INTERNET_SCHEME_HTTPS) return failure("only HTTPS addresses are allowed");
  const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
  path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  if (path.empty()) path = L"/";

  Handle session{WinHttpOpen(L"Morvane", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                             WINHTTP_NO_PROXY_BYPASS, 0)};
  if (!session.h) return last_error();
  const int timeout = static_cast<int>(request.timeout_ms);
  // Four time-outs, one for each step: resolve, connect, send and receive. Each step gets the
  // whole timeout_ms.
  WinHttpSetTimeouts(session.h, timeout, timeout, timeout, timeout);
  // Redirects stay on HTTPS, at most 10 of them.
  DWORD policy = WINHTTP_OPTION_REDIRECT_POLICY_DISALLOW_HTTPS_TO_HTTP;
  WinHttpSetOption(session.h, WINHTTP_OPTION_REDIRECT_POLICY, &policy, sizeof policy);
  DWORD redirects = 10;
  WinHttpSetOption(session.h, WINHTTP_OPTION_MAX_HTTP_AUTOMATIC_REDIRECTS, &redirects, sizeof redirects);

  // The port comes from the URL, which is 443 when none is written.
  Handle connection{WinHttpConnect(session.h, host.c_str(), parts.nPort, 0)};
  if (!connection.h) return last_error();
  // WINHTTP_FLAG_SECURE without any SECURITY_FLAG_IGNORE_*: the certificate
  // and the host name are checked against the system's store.
  Handle exchange{WinHttpOpenRequest(connection.h, L"GET", path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                     WINHTTP_DEFAULT_ACCEPT_TYPES, WINHTTP_FLAG_SECURE)};
  if (!exchange.h) return last_error();
  if (!WinHttpSendRequest(exchange.h, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0))
    return last_error();
  if (!WinHttpReceiveResponse(exchange.h, nullptr)) return last_error();

  HttpsResponse response;
  DWORD status = 0;
  DWORD size = sizeof status;
  // WINHTTP_QUERY_FLAG_NUMBER asks for the status as a DWORD, not as text.
  if (!WinHttpQueryHeaders(exchange.h, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                           WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX))
    return last_error();
  response.status = static_cast<long>(status);
  char buffer[512];
  for (;;) {
    DWORD got = 0;
    if (!WinHttpReadData(exchange.h, buffer, sizeof buffer, &got)) return last_error();
    // A zero-byte read marks the end of the body.
    if (got == 0) break;
    // The limit is checked before appending. With a limit of 256 and 0 bytes held, a 300-byte read
    // fails at once, and nothing of it is kept.
    if (response.body.size() + got > request.body_limit) return failure("response body too long");
    response.body.append(buffer, got);
  }
  return response;
}

}  // namespace morvane::platform

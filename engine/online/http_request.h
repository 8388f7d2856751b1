#pragma once
#include <map>
#include <string>
#include <vector>

namespace engine {

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::vector<std::string> headers;  // "Name: value"
  std::string body;
  long timeoutSeconds = 30;
};

struct HttpResponse {
  long status = 0;                             // 0 when no answer came
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
  std::string error;                           // transport error, when status is 0
};

// Runs one request with libcurl on the calling thread: http and https only,
// no redirects followed, answers larger than 2 MiB cut off as an error.
HttpResponse PerformHttp(const HttpRequest& request);

// Whether a service address may be used: https, or plain http to a loopback
// host (127.0.0.1, localhost, [::1]) only.
bool IsAllowedServiceUrl(const std::string& url);

}  // namespace engine

/*
 * Runs one blocking HTTP exchange through libcurl and judges which base addresses the service may
 * have. PerformHttp hands libcurl two callbacks that fill a single HttpResponse through a shared
 * Sink while curl_easy_perform runs. An HTTP error such as 404 still counts as an answer and keeps
 * its status; status 0 with error set means that the exchange itself failed. IsAllowedServiceUrl
 * looks at the text alone and sends nothing.
 */
#include "engine/online/http_request.h"

#include <curl/curl.h>

#include <cctype>
#include <mutex>

namespace engine {

namespace {

constexpr size_t kMaxAnswer = 2u << 20;

struct Sink {
  HttpResponse* r;
  bool tooLarge = false;
};

// libcurl may call this many times for one body. Returning 0 for a non-empty piece makes it abort
// the transfer, and tooLarge then lets PerformHttp tell this case from other write errors. A body
// of exactly 2097152 bytes still passes.
size_t OnBody(char* data, size_t size, size_t n, void* user) {
  auto* s = static_cast<Sink*>(user);
  if (s->r->body.size() + size * n > kMaxAnswer) {
    s->tooLarge = true;
    return 0;
  }
  s->r->body.append(data, size * n);
  return size * n;
}

size_t OnHeader(char* data, size_t size, size_t n, void* user) {
  auto* s = static_cast<Sink*>(user);
  std::string line(data, size * n);
  size_t colon = line.find(':');
  // The status line normally has no colon and the blank line ending the head has none, so both are
  // skipped. A header sent twice keeps its last value.
  if (colon != std::string::npos) {
    std::string name = line.substr(0, colon);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string value = line.substr(colon + 1);
    while (!value.empty() && std::isspace(static_cast<unsigned char>(value.front()))) value.erase(value.begin());
    while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back()))) value.pop_back();
    s->r->headers[name] = value;
  }
  return size * n;
}

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

HttpResponse PerformHttp(const HttpRequest& req) {
  GlobalInit();
  HttpResponse r;
  CURL* curl = curl_easy_init();
  if (!curl) {
    r.error = "no HTTP client";
    return r;
  }
  Sink sink{&r};
  curl_slist* headers = nullptr;
  for (const auto& h : req.headers) headers = curl_slist_append(headers, h.c_str());
  // Every request says how long its body is (an empty POST too).
  if (req.method != "GET")
    headers = curl_slist_append(headers, ("Content-Length: " + std::to_string(req.body.size())).c_str());
  // An empty Expect drops the header libcurl may add for larger bodies, so no upload waits for a
  // 100 Continue.
  headers = curl_slist_append(headers, "Expect:");
  curl_easy_setopt(curl, CURLOPT_URL, req.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, req.timeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
  // libcurl keeps only a pointer to this list, so it is freed after the transfer.
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &sink);
  if (req.method == "GET") {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  } else {
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, req.method.c_str());
    // The body is not copied either: req.body must stay unchanged until curl_easy_perform returns.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, req.body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.body.size()));
  }
  CURLcode rc = curl_easy_perform(curl);
  if (rc == CURLE_OK) {
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
  } else {
    r.status = 0;
    r.error = sink.tooLarge ? "the answer is too large" : curl_easy_strerror(rc);
    r.body.clear();
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return r;
}

bool IsAllowedServiceUrl(const std::string& url) {
  auto starts = [&](const char* p) { return url.rfind(p, 0) == 0; };
  if (starts("https://")) return url.size() > 8;
  if (!starts("http://")) return false;
  std::string rest = url.substr(7);
  std::string host;
  if (!rest.empty() && rest[0] == '[') {
    size_t close = rest.find(']');
    if (close == std::string::npos) return false;
    host = rest.substr(0, close + 1);
    rest = rest.substr(close + 1);
  } else {
    size_t end = rest.find_first_of(":/?#");
    host = rest.substr(0, end);
    rest = end == std::string::npos ? "" : rest.substr(end);
  }
  // Nothing but a port or a path may follow the host (no "127.0.0.1.evil.example", no "user@").
  if (!rest.empty() && rest[0] != ':' && rest[0] != '/') return false;
  return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

}  // namespace engine

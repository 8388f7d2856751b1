/*
 * Talks to the player service over HTTP without blocking the caller. Public operations queue a job
 * for one worker thread, which finds the endpoint, sends the request and posts the result to the
 * main-thread queue, where callbacks run. The tokens and the rate-limit time belong to the worker
 * and have no lock; playerId_ and the session flags are changed only in posted closures; the
 * endpoint is shared between threads under endpointMutex_. A browser sign-in runs on a second
 * thread, because it waits for the user, and ends in a raised event whose token goes to
 * SignInWithAccessToken.
 */
#include "engine/online/http_player_service.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/atomic_file.h"
#include "engine/core/log.h"
#include "engine/online/loopback_redirect.h"
#include "engine/online/pkce.h"

// Handed to posix_spawnp so that the opener inherits this process's environment.
extern char** environ;

namespace engine {

using Json = nlohmann::json;

// --- token file

std::string ReadTokenFile(const std::filesystem::path& file) {
  // Returns an empty string for every failure, which callers take as "no cached sign-in". Files
  // over the 4096-byte limit given to ReadWholeFile are not meant to be read as tokens.
  std::string token;
  if (ReadWholeFile(file, token, 4096) != ReadFileStatus::Ok) return {};
  // A file others could read is made private before anything else.
  struct stat st {};
  // The mask picks the group and other bits: 0644 & 077 is 044, so the mode becomes 0600, while
  // 0600 & 077 is 0 and is left alone.
  if (::stat(file.c_str(), &st) == 0 && (st.st_mode & 077) != 0) ::chmod(file.c_str(), 0600);
  while (!token.empty() && (token.back() == '\n' || token.back() == '\r')) token.pop_back();
  // One character outside this set rejects the whole token: "abc\r\n" was trimmed to "abc" and
  // passes, but "ab c" gives an empty result.
  for (char c : token)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.' || c == '~')) return {};
  return token;
}

bool WriteTokenFile(const std::filesystem::path& file, const std::string& token, std::string* error) {
  // The temp file is created readable by the owner only, then renamed in place.
  return WriteFileAtomic(file, token, error);
}

void RemoveTokenFile(const std::filesystem::path& file) {
  std::error_code ec;
  // The error_code overload keeps a missing or undeletable file from throwing.
  std::filesystem::remove(file, ec);
}

// --- opener

bool HttpPlayerService::OpenUrl(const std::string& opener, const std::string& url, std::string* error) {
  // The opener is split at white space, with no shell and no quoting, and the URL is added as one
  // last argument. "my-open -n" becomes the arguments my-open, -n and the URL.
  std::vector<std::string> words;
  std::istringstream in(opener.empty() ? std::string("xdg-open") : opener);
  for (std::string w; in >> w;) words.push_back(w);
  if (words.empty()) words.push_back("xdg-open");
  words.push_back(url);
  std::vector<char*> argv;
  // The pointers are taken only after the last push_back, since growing the vector would move the
  // strings. posix_spawnp wants the list to end in a null pointer.
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  // posix_spawnp returns the error number itself, so strerror gets rc and not errno.
  if (rc != 0) {
    if (error) *error = "cannot start \"" + words[0] + "\": " + std::strerror(rc);
    return false;
  }
  // The opener may run for as long as the browser does; it is reaped when it ends.
  std::thread([pid] {
    int status = 0;
    ::waitpid(pid, &status, 0);
  }).detach();
  return true;
}

// --- set-up and threads

HttpPlayerService::HttpPlayerService(HttpPlayerServiceConfig config, std::shared_ptr<MainThreadQueue> queue)
    : config_(std::move(config)), queue_(std::move(queue)) {
  // Started in the constructor body, when the members named in the initialiser list are already
  // set.
  worker_ = std::thread([this] { WorkerLoop(); });
}

HttpPlayerService::~HttpPlayerService() {
  *alive_ = false;
  // Set before the joins below, as the sign-in thread may be waiting for a redirect until its time
  // limit and this flag is what ends that wait early.
  signInCancel_ = true;
  {
    std::lock_guard<std::mutex> lock(jobsMutex_);
    // Changed under the mutex so that the worker cannot miss it between testing its condition and
    // going to sleep.
    stopping_ = true;
  }
  jobsCv_.notify_all();
  // Both threads use members through this, so they must end before the members are destroyed. A
  // request already under way is waited for.
  if (worker_.joinable()) worker_.join();
  if (signIn_.joinable()) signIn_.join();
}

// Jobs run one at a time in the order they were added, which is what lets them share the tokens
// without a lock.
void HttpPlayerService::Enqueue(std::function<void()> job) {
  {
    std::lock_guard<std::mutex> lock(jobsMutex_);
    jobs_.push_back(std::move(job));
  }
  jobsCv_.notify_one();
}

void HttpPlayerService::WorkerLoop() {
  while (true) {
    std::function<void()> job;
    {
      std::unique_lock<std::mutex> lock(jobsMutex_);
      jobsCv_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
      // Stopping wins over waiting jobs: those still queued are dropped and their callbacks are
      // not called.
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // Runs with the mutex released, so the main thread can add jobs during a slow request.
    job();
  }
}

// Carries a result from any thread to the queue. The callback is dropped if the service is gone by
// then, and an empty callback is allowed.
template <class T>
void HttpPlayerService::Deliver(Callback<T> done, OnlineResult<T> result) {
  std::weak_ptr<bool> alive = alive_;
  queue_->Post([alive, done = std::move(done), result = std::move(result)]() mutable {
    if (!alive.expired() && done) done(std::move(result));
  });
}

void HttpPlayerService::DeliverSignedIn(Callback<Nothing> done, OnlineResult<Session> s) {
  std::weak_ptr<bool> alive = alive_;
  queue_->Post([this, alive, done = std::move(done), s = std::move(s)]() {
    if (alive.expired()) return;
    if (s) {
      // The state changes before done runs, so the callback already sees the new player.
      playerId_ = s.value().playerId;
      sessionExists_ = true;
      if (done) done(Nothing{});
    } else {
      // Only a refusal signs the player out here. A network or server error leaves the player and
      // the session flag as they were.
      if (s.error().kind == OnlineErrorKind::Auth) {
        playerId_.clear();
        sessionExists_ = false;
      }
      if (done) done(s.error());
    }
  });
}

std::string HttpPlayerService::Url(const std::string& path) const {
  // The worker writes the endpoint while the sign-in thread may be reading it, so even this short
  // read takes the lock.
  std::lock_guard<std::mutex> lock(endpointMutex_);
  return endpoint_.baseUrl + path;
}

// --- worker side

OnlineResult<Nothing> HttpPlayerService::EnsureEndpoint() {
  {
    std::lock_guard<std::mutex> lock(endpointMutex_);
    // Only success sets endpointReady_, so after a failure the next operation tries again.
    if (endpointReady_) return Nothing{};
  }
  ServiceEndpoint ep;
  if (!config_.baseUrl.empty()) {
    ep.baseUrl = config_.baseUrl;
  } else if (config_.locate) {
    // Runs without the mutex, because finding the service may mean starting it, and the sign-in
    // thread must not be blocked meanwhile.
    OnlineResult<ServiceEndpoint> found = config_.locate();
    if (!found) return found.error();
    ep = found.value();
  } else {
    return OnlineError{OnlineErrorKind::Network, 0, -1, "no service address is configured"};
  }
  while (!ep.baseUrl.empty() && ep.baseUrl.back() == '/') ep.baseUrl.pop_back();
  // Checked after the trailing slashes are gone and before anything is stored, so a refused
  // address never reaches Url. The slashes go because each path begins with its own.
  if (!IsAllowedServiceUrl(ep.baseUrl))
    return OnlineError{OnlineErrorKind::Network, 0, -1,
                       "the service address must use https (plain http only to this machine): " + ep.baseUrl};
  std::lock_guard<std::mutex> lock(endpointMutex_);
  // The address, the local secret and the ready flag change under one lock, so a reader never sees
  // half of them.
  endpoint_ = ep;
  endpointReady_ = true;
  return Nothing{};
}

// Turns an HTTP answer into the error callers act on; Auth, for example, makes DeliverSignedIn
// sign the player out. Status 0 stands for a request that got no answer, and its text comes from
// the HTTP layer.
OnlineError HttpPlayerService::ErrorOf(const HttpResponse& r) const {
  OnlineError e;
  e.status = static_cast<int>(r.status);
  if (r.status == 0) {
    e.kind = OnlineErrorKind::Network;
    e.message = r.error;
    return e;
  }
  switch (r.status) {
    case 401:
    case 403: e.kind = OnlineErrorKind::Auth; break;
    case 404: e.kind = OnlineErrorKind::NotFound; break;
    case 409:
    case 412: e.kind = OnlineErrorKind::Conflict; break;
    case 413: e.kind = OnlineErrorKind::TooLarge; break;
    case 429: e.kind = OnlineErrorKind::RateLimited; break;
    default: e.kind = OnlineErrorKind::Server; break;
  }
  // The lookup uses a lower-case name, as does the answer that Send makes up, so header keys must
  // be stored in lower case.
  auto ra = r.headers.find("retry-after");
  if (ra != r.headers.end()) e.retryAfterSeconds = std::atoi(ra->second.c_str());
  // The service's own words, when it sent JSON; never the body otherwise.
  Json j = Json::parse(r.body, nullptr, false);
  // With exceptions turned off, unreadable JSON parses to a discarded value, which is not an
  // object, so the message stays empty.
  if (j.is_object()) {
    if (j.contains("message") && j["message"].is_string()) e.message = j["message"].get<std::string>();
    else if (j.contains("error_description") && j["error_description"].is_string())
      e.message = j["error_description"].get<std::string>();
  }
  return e;
}

// Sends one request from the worker and keeps the rate limit for the jobs after it. req is taken
// by value, so the headers added here do not pile up when SendAuthorized sends the same request
// twice.
HttpResponse HttpPlayerService::Send(HttpRequest req, bool withAuth) {
  auto now = std::chrono::steady_clock::now();
  // Within the waiting time nothing goes out; the caller gets a made-up 429 that ErrorOf treats
  // like a real one. The cast cuts off fractions, hence the + 1: with 2.4 seconds left the header
  // says 3.
  if (now < blockedUntil_) {
    HttpResponse r;
    r.status = 429;
    r.headers["retry-after"] =
        std::to_string(std::chrono::duration_cast<std::chrono::seconds>(blockedUntil_ - now).count() + 1);
    return r;
  }
  {
    std::lock_guard<std::mutex> lock(endpointMutex_);
    if (!endpoint_.localSecret.empty()) req.headers.push_back("X-Local-Secret: " + endpoint_.localSecret);
  }
  if (withAuth && !access_.empty()) req.headers.push_back("Authorization: Bearer " + access_);
  HttpResponse r = PerformHttp(req);
  if (r.status == 429) {
    // Honour the service's Retry-After: nothing more is sent until then.
    int wait = 60;
    auto ra = r.headers.find("retry-after");
    // A value of 0 still blocks for one second, and an answer without the header blocks for 60.
    if (ra != r.headers.end()) wait = std::max(1, std::atoi(ra->second.c_str()));
    blockedUntil_ = std::chrono::steady_clock::now() + std::chrono::seconds(wait);
  }
  return r;
}

// Sends with the access token and hides its expiry from the caller: on 401 it refreshes and
// repeats the request. It must run on the worker, as Refresh replaces the tokens.
HttpResponse HttpPlayerService::SendAuthorized(HttpRequest req) {
  HttpResponse r = Send(req, true);
  if (r.status == 401 && !refresh_.empty()) {
    // The access token ran out: the refresh token gives a new one, once.
    OnlineResult<Session> s = Refresh();
    if (s) {
      std::weak_ptr<bool> alive = alive_;
      std::string id = s.value().playerId;
      // The worker must not write playerId_ itself, so the id is posted to the thread that reads
      // it.
      queue_->Post([this, alive, id] {
        if (!alive.expired()) playerId_ = id;
      });
      // Send reads access_ anew, so the repeat carries the token Refresh has just stored. It is
      // not followed by another refresh, which rules out a loop.
      r = Send(req, true);
    }
  }
  if (r.status == 401) {
    ForgetSession();
    std::weak_ptr<bool> alive = alive_;
    queue_->Post([this, alive] {
      if (alive.expired()) return;
      playerId_.clear();
      sessionExists_ = false;
    });
  }
  return r;
}

void HttpPlayerService::ForgetSession() {
  access_.clear();
  refresh_.clear();
  RemoveTokenFile(config_.tokenFile);
}

// The one place that accepts new tokens, shared by refresh, anonymous and account sign-in. The
// tokens are replaced only after every field has been checked, so a malformed answer leaves the
// old ones in use.
OnlineResult<HttpPlayerService::Session> HttpPlayerService::TakeSession(const HttpResponse& r) {
  if (r.status != 200 && r.status != 201) return ErrorOf(r);
  Json j = Json::parse(r.body, nullptr, false);
  if (!j.is_object() || !j.contains("playerId") || !j["playerId"].is_string() || !j.contains("accessToken") ||
      !j["accessToken"].is_string() || !j.contains("refreshToken") || !j["refreshToken"].is_string())
    return OnlineError{OnlineErrorKind::Server, static_cast<int>(r.status), -1, "the sign-in answer is malformed"};
  std::string id = j["playerId"].get<std::string>();
  // The id is checked before the tokens are stored, so a session with a malformed id is never half
  // taken over.
  if (!IsValidPlayerId(id))
    return OnlineError{OnlineErrorKind::Server, static_cast<int>(r.status), -1, "the player id is malformed"};
  access_ = j["accessToken"].get<std::string>();
  refresh_ = j["refreshToken"].get<std::string>();
  std::string why;
  // A failed write is only logged: the sign-in holds for this run from memory, but the new refresh
  // token is not there for the next start.
  if (!WriteTokenFile(config_.tokenFile, refresh_, &why))
    LogWarning("the cloud sign-in could not be kept on this device: " + why);
  return Session{id, true};
}

OnlineResult<HttpPlayerService::Session> HttpPlayerService::Refresh() {
  HttpRequest req{"POST", Url("/v1/session/refresh"), {"Content-Type: application/json"},
                  Json{{"refreshToken", refresh_}}.dump()};
  // Sent without the access token, since the refresh token in the body is the credential.
  HttpResponse r = Send(req, false);
  // A 401 means the refresh token itself was refused, so it is dropped from memory and disk.
  // TakeSession then turns the same answer into an Auth error for the caller.
  if (r.status == 401) ForgetSession();
  return TakeSession(r);
}

// --- operations

void HttpPlayerService::Initialize(Callback<Nothing> done) {
  // Later calls get the stored outcome, still through the queue, so done never runs inside
  // Initialize.
  if (initResult_) {
    OnlineStatus r = *initResult_;
    queue_->Post([alive = std::weak_ptr<bool>(alive_), done, r] {
      if (!alive.expired() && done) done(r);
    });
    return;
  }
  // Calls made while the first is under way only join the list, and one job answers them all.
  initWaiters_.push_back(std::move(done));
  if (initStarted_) return;
  initStarted_ = true;
  Enqueue([this] {
    // A service of this machine is found (or started) at the first request,
    // not here: a game that never uses the cloud starts none.
    OnlineResult<Nothing> r = config_.baseUrl.empty() && config_.locate ? OnlineResult<Nothing>(Nothing{})
                                                                         : EnsureEndpoint();
    if (r) refresh_ = ReadTokenFile(config_.tokenFile);
    bool cached = !refresh_.empty();
    std::weak_ptr<bool> alive = alive_;
    queue_->Post([this, alive, r, cached] {
      if (alive.expired()) return;
      // The whole state is set before the waiters run, so they can query it.
      initResult_ = r;
      initialized_ = r.ok();
      sessionExists_ = cached;
      // The list is moved out first, so a waiter that calls Initialize again does not change the
      // list being walked.
      auto waiters = std::move(initWaiters_);
      initWaiters_.clear();
      for (auto& w : waiters)
        if (w) w(r);
    });
  });
}

void HttpPlayerService::SignInAnonymously(Callback<Nothing> done) {
  Enqueue([this, done = std::move(done)]() mutable {
    if (auto ep = EnsureEndpoint(); !ep) return DeliverSignedIn(std::move(done), ep.error());
    // A cached session is tried first, so the same player comes back.
    if (!refresh_.empty()) {
      OnlineResult<Session> s = Refresh();
      // Only an Auth failure leads on to a new player. Being offline is reported instead, as a new
      // anonymous player would replace the stored token and cut the user off from the old one's
      // files.
      if (s || s.error().kind != OnlineErrorKind::Auth) return DeliverSignedIn(std::move(done), std::move(s));
    }
    HttpRequest req{"POST", Url("/v1/players/anonymous"), {}, ""};
    DeliverSignedIn(std::move(done), TakeSession(Send(req, false)));
  });
}

void HttpPlayerService::SignInWithAccessToken(std::string accountToken, Callback<Nothing> done) {
  Enqueue([this, accountToken = std::move(accountToken), done = std::move(done)]() mutable {
    if (auto ep = EnsureEndpoint(); !ep) return DeliverSignedIn(std::move(done), ep.error());
    // An anonymous player signed in here hands its files to the account at its first sign-in.
    Json body = Json::object();
    // Names the player signed in so far; left out when no access token is held.
    if (!access_.empty()) body["playerAccessToken"] = access_;
    HttpRequest req{"POST", Url("/v1/session/account"),
                    {"Content-Type: application/json", "Authorization: Bearer " + accountToken}, body.dump()};
    // withAuth is false because the request already carries the account token in its Authorization
    // header, and a second one would clash with it.
    DeliverSignedIn(std::move(done), TakeSession(Send(req, false)));
  });
}

void HttpPlayerService::StartAccountSignIn(Callback<Nothing> done) {
  // The service is found on the worker first (it may have to be started).
  Enqueue([this, done = std::move(done)]() mutable {
    OnlineResult<Nothing> ep = EnsureEndpoint();
    std::weak_ptr<bool> alive = alive_;
    // The job goes back to the queue because BeginBrowserSignIn handles signIn_, which only that
    // side starts and joins.
    queue_->Post([this, alive, ep, done = std::move(done)]() mutable {
      if (alive.expired()) return;
      if (!ep) {
        if (done) done(ep.error());
        return;
      }
      BeginBrowserSignIn(std::move(done));
    });
  });
}

void HttpPlayerService::BeginBrowserSignIn(Callback<Nothing> done) {
  if (signInRunning_) {
    // One browser sign-in at a time: the older one is given up.
    signInCancel_ = true;
  }
  // Needed even when the older thread has finished: assigning to a std::thread that is still
  // joinable ends the program. The flags are set after the join, because the older thread clears
  // signInRunning_ as its last step and must still see the cancel flag.
  if (signIn_.joinable()) signIn_.join();
  signInCancel_ = false;
  signInRunning_ = true;
  signIn_ = std::thread([this, done = std::move(done)]() mutable {
    std::weak_ptr<bool> alive = alive_;
    auto notify = [&](std::function<void()> fn) {
      queue_->Post([alive, fn = std::move(fn)] {
        if (!alive.expired()) fn();
      });
    };
    // Moves done away, so it can be used once; each branch below either fails or delivers success,
    // never both.
    auto fail = [&](OnlineError e) { Deliver<Nothing>(std::move(done), std::move(e)); };
    std::string base, secret;
    {
      std::lock_guard<std::mutex> lock(endpointMutex_);
      if (endpointReady_) base = endpoint_.baseUrl;
      secret = endpoint_.localSecret;
    }
    // The verifier stays in this process until the code is exchanged, and only its hash goes into
    // the URL. The state is handed to Wait along with the redirect to expect.
    auto verifier = RandomUrlSafe(32);
    auto state = RandomUrlSafe(24);
    LoopbackRedirectListener listener;
    std::string why;
    if (base.empty()) {
      fail({OnlineErrorKind::Network, 0, -1, "the player service is not initialised"});
    } else if (!verifier || !state) {
      fail({OnlineErrorKind::Server, 0, -1, "no random bytes for the sign-in"});
    } else if (!listener.Open(&why)) {
      fail({OnlineErrorKind::Network, 0, -1, "no loopback port for the sign-in: " + why});
    } else {
      // The listener must be open before this, as the redirect address depends on its port. The
      // same string is sent again with the code, since OAuth requires both to match.
      const std::string redirect = listener.RedirectUri();
      const std::string url = base + "/oauth/authorize?response_type=code&client_id=" + UrlEncode(config_.clientId) +
                              "&redirect_uri=" + UrlEncode(redirect) + "&state=" + *state +
                              "&code_challenge=" + CodeChallengeS256(*verifier) + "&code_challenge_method=S256";
      // An empty opener means xdg-open to OpenUrl, so it is let through only if the configuration
      // allows the system browser.
      if (config_.opener.empty() && !config_.systemBrowser) {
        fail({OnlineErrorKind::Network, 0, -1, "this run opens no browser (no URL opener is given)"});
      } else if (!OpenUrl(config_.opener, url, &why)) {
        fail({OnlineErrorKind::Network, 0, -1, "the browser could not be opened: " + why});
      } else {
        Log("cloud sign-in: the sign-in page was opened in the browser");
        // Success here means only that the page was opened. How the sign-in ends is reported later
        // through RaiseSignedIn, RaiseFailed or RaiseCancelled.
        Deliver<Nothing>(std::move(done), Nothing{});
        RedirectResult rr =
            listener.Wait(*state, std::chrono::steady_clock::now() + config_.signInLimit, signInCancel_);
        listener.Close();
        using Outcome = RedirectResult::Outcome;
        if (rr.outcome == Outcome::Code) {
          HttpRequest req{"POST", base + "/oauth/token", {"Content-Type: application/x-www-form-urlencoded"},
                          "grant_type=authorization_code&code=" + UrlEncode(rr.code) +
                              "&redirect_uri=" + UrlEncode(redirect) + "&client_id=" + UrlEncode(config_.clientId) +
                              "&code_verifier=" + *verifier};
          // The exchange calls PerformHttp directly, because Send uses state that belongs to the
          // worker, so the local secret has to be added by hand.
          if (!secret.empty()) req.headers.push_back("X-Local-Secret: " + secret);
          HttpResponse r = PerformHttp(req);
          Json j = Json::parse(r.body, nullptr, false);
          if (r.status == 200 && j.is_object() && j.contains("access_token") && j["access_token"].is_string()) {
            std::string token = j["access_token"].get<std::string>();
            notify([this, token] { RaiseSignedIn(token); });
          } else {
            OnlineError e = ErrorOf(r);
            // ErrorOf files a 400 under Server, but from the token endpoint it means the code was
            // refused, so it is reported as Auth.
            if (e.kind == OnlineErrorKind::Server && r.status == 400) e.kind = OnlineErrorKind::Auth;
            notify([this, e] { RaiseFailed(e); });
          }
        } else if (rr.outcome == Outcome::Denied || rr.outcome == Outcome::Cancelled ||
                   rr.outcome == Outcome::TimedOut) {
          Log("cloud sign-in ended without signing in: " + rr.detail);
          // Refusing, cancelling and running out of time all count as the user not signing in, not
          // as errors.
          notify([this] { RaiseCancelled(); });
        } else {
          OnlineError e{OnlineErrorKind::Auth, 0, -1, rr.detail};
          notify([this, e] { RaiseFailed(e); });
        }
      }
    }
    signInRunning_ = false;
  });
}

void HttpPlayerService::CancelAccountSignIn() {
  // Only sets the flag; the sign-in thread raises the event when its wait ends. Once the code has
  // arrived the flag is no longer read, so a signed-in event can still follow.
  if (signInRunning_) signInCancel_ = true;
}

void HttpPlayerService::List(Callback<std::vector<CloudFile>> done) {
  Enqueue([this, done = std::move(done)]() mutable {
    if (auto ep = EnsureEndpoint(); !ep) return Deliver<std::vector<CloudFile>>(std::move(done), ep.error());
    HttpResponse r = SendAuthorized({"GET", Url("/v1/files"), {}, ""});
    if (r.status != 200) return Deliver<std::vector<CloudFile>>(std::move(done), ErrorOf(r));
    Json j = Json::parse(r.body, nullptr, false);
    if (!j.is_object() || !j.contains("files") || !j["files"].is_array())
      return Deliver<std::vector<CloudFile>>(std::move(done),
                                             OnlineError{OnlineErrorKind::Server, 200, -1, "the file list is malformed"});
    std::vector<CloudFile> files;
    for (const Json& e : j["files"]) {
      // An entry without a name is skipped and the rest of the list is kept. Size, time and
      // version are optional, and a wrong type counts as missing.
      if (!e.is_object() || !e.contains("name") || !e["name"].is_string()) continue;
      CloudFile f;
      f.name = e["name"].get<std::string>();
      if (e.contains("size") && e["size"].is_number_integer()) f.size = e["size"].get<std::int64_t>();
      if (e.contains("modified") && e["modified"].is_string()) f.modified = ParseRfc3339(e["modified"].get<std::string>());
      if (e.contains("version") && e["version"].is_string()) f.version = e["version"].get<std::string>();
      files.push_back(std::move(f));
    }
    Deliver<std::vector<CloudFile>>(std::move(done), std::move(files));
  });
}

void HttpPlayerService::Save(std::string name, std::string bytes, std::optional<std::string> ifMatch,
                             Callback<CloudFile> done) {
  // Checked before queueing, so bad input costs no request, yet the error still arrives through
  // the queue. The name later goes into the URL path unescaped and relies on this check.
  if (!IsValidCloudFileName(name))
    return Deliver<CloudFile>(std::move(done), OnlineError{OnlineErrorKind::Server, 0, -1, "bad file name"});
  if (bytes.empty() || bytes.size() > cloudlimits::kMaxFileBytes)
    return Deliver<CloudFile>(std::move(done), OnlineError{OnlineErrorKind::TooLarge, 0, -1, "file size"});
  Enqueue([this, name = std::move(name), bytes = std::move(bytes), ifMatch, done = std::move(done)]() mutable {
    if (auto ep = EnsureEndpoint(); !ep) return Deliver<CloudFile>(std::move(done), ep.error());
    HttpRequest req{"PUT", Url("/v1/files/" + name), {"Content-Type: application/octet-stream"}, std::move(bytes)};
    // The version is sent in quotes, as HTTP entity tags are: v7 goes out as "v7".
    if (ifMatch) req.headers.push_back("If-Match: \"" + *ifMatch + "\"");
    HttpResponse r = SendAuthorized(req);
    if (r.status != 200 && r.status != 201) return Deliver<CloudFile>(std::move(done), ErrorOf(r));
    Json e = Json::parse(r.body, nullptr, false);
    CloudFile f;
    f.name = name;
    // The status alone decides success. If the answer holds no JSON object, the caller gets a
    // CloudFile with just the name filled in.
    if (e.is_object()) {
      if (e.contains("size") && e["size"].is_number_integer()) f.size = e["size"].get<std::int64_t>();
      if (e.contains("modified") && e["modified"].is_string()) f.modified = ParseRfc3339(e["modified"].get<std::string>());
      if (e.contains("version") && e["version"].is_string()) f.version = e["version"].get<std::string>();
    }
    Deliver<CloudFile>(std::move(done), std::move(f));
  });
}

void HttpPlayerService::Load(std::string name, Callback<std::string> done) {
  if (!IsValidCloudFileName(name))
    return Deliver<std::string>(std::move(done), OnlineError{OnlineErrorKind::NotFound, 0, -1, "bad file name"});
  Enqueue([this, name = std::move(name), done = std::move(done)]() mutable {
    if (auto ep = EnsureEndpoint(); !ep) return Deliver<std::string>(std::move(done), ep.error());
    HttpResponse r = SendAuthorized({"GET", Url("/v1/files/" + name), {}, ""});
    if (r.status != 200) return Deliver<std::string>(std::move(done), ErrorOf(r));
    // The limit that Save keeps is applied to answers too, so callers never get more than
    // kMaxFileBytes.
    if (r.body.size() > cloudlimits::kMaxFileBytes)
      return Deliver<std::string>(std::move(done), OnlineError{OnlineErrorKind::TooLarge, 200, -1, "file size"});
    Deliver<std::string>(std::move(done), std::move(r.body));
  });
}

}  // namespace engine

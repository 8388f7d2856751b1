// Many players listing, uploading and downloading against a running player service on
// loopback, for a bounded time. Every player checks that what it reads back is what it
// last wrote (its own id and counter are inside the bytes), so a lost or mixed-up file
// is an error. Prints latencies per operation; exits 1 on any error.
//
//   service_load --port N [--secret S] [--players 300] [--seconds 30] [--threads 8]
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "service/crypto.h"

using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

// One simulated player. Its worker thread alone changes it while the load runs; the main thread
// touches it before the start and after the join.
struct Player {
  std::string id, token, refresh, last;  // last: the bytes of the last upload that succeeded
  // Raised before every upload attempt, failed ones included, so no two payloads of a player begin
  // alike.
  long counter = 0;
};

// Each worker fills its own Stats without a lock, and they are summed after the join. Latencies
// are in milliseconds. errors counts requests with no answer or a refused list or upload;
// mismatches counts answers that differ from what the player last wrote.
struct Stats {
  std::vector<double> list, upload, download;
  long errors = 0, mismatches = 0;
};

// Sorts the caller's vector in place. The empty case must leave early, since back() and size() - 1
// need at least one element.
void Report(const char* what, std::vector<double>& ms, double seconds) {
  if (ms.empty()) {
    std::printf("  %-9s none\n", what);
    return;
  }
  std::sort(ms.begin(), ms.end());
  // Takes the element at q * size, rounded down and capped at the last index: of 15 samples, p90
  // is index 13, the 14th smallest.
  auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<size_t>(q * ms.size()))]; };
  std::printf("  %-9s %7zu requests %8.1f/s   p50 %6.2f ms  p90 %6.2f ms  p99 %6.2f ms  max %7.2f ms\n", what,
              ms.size(), ms.size() / seconds, at(0.5), at(0.9), at(0.99), ms.back());
}

std::string Payload(const Player& p, std::mt19937& rng) {
  std::string head = p.id + "|" + std::to_string(p.counter) + "|";
  // Total size is 2048 to 8191 bytes with the head included; a remainder of 100 gives 2148.
  size_t size = 2048 + rng() % 6144;
  std::string bytes = head;
  while (bytes.size() < size) bytes += static_cast<char>(rng() % 256);
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  int port = 0, players = 300, seconds = 30, threads = 8;
  std::string secret;
  // Reads name and value in pairs: a last name without a value is ignored, and an unknown name is
  // skipped with its value.
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i], v = argv[i + 1];
    if (a == "--port") port = std::stoi(v);
    else if (a == "--secret") secret = v;
    else if (a == "--players") players = std::stoi(v);
    else if (a == "--seconds") seconds = std::stoi(v);
    else if (a == "--threads") threads = std::stoi(v);
  }
  if (port <= 0 || players < 1 || seconds < 1 || seconds > 600 || threads < 1 || threads > 64) {
    std::fprintf(stderr, "usage: service_load --port N [--secret S] [--players 300] [--seconds 30] [--threads 8]\n");
    return 2;
  }
  potion::service::crypto::Init();
  httplib::Headers base;
  if (!secret.empty()) base.emplace("X-Local-Secret", secret);

  // Sized once and never resized, because the workers keep pointers to its elements.
  std::vector<Player> all(players);
  {
    httplib::Client c("127.0.0.1", port);
    for (auto& p : all) {
      auto res = c.Post("/v1/players/anonymous", base, "", "application/json");
      if (!res || res->status != 201) {
        std::fprintf(stderr, "service_load: cannot create players (%d)\n", res ? res->status : 0);
        return 1;
      }
      json j = json::parse(res->body);
      p.id = j["playerId"];
      p.token = j["accessToken"];
      p.refresh = j["refreshToken"];
    }
  }

  std::vector<Stats> stats(threads);
  // Taken after the players are created, so set-up does not lower the request rates.
  auto start = Clock::now();
  auto end = start + std::chrono::seconds(seconds);
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    // t is captured by value because the loop changes it while the thread runs; the rest is shared
    // by reference and outlives the join.
    workers.emplace_back([&, t] {
      Stats& s = stats[t];
      // A fixed seed per thread repeats the same sequence of random numbers in every run, though
      // how much of it is used depends on timing.
      std::mt19937 rng(1234 + t);
      httplib::Client c("127.0.0.1", port);
      c.set_keep_alive(true);
      c.set_tcp_nodelay(true);
      c.set_read_timeout(30, 0);
      // Each thread owns the players t, t + threads, ...: no two threads write one player.
      std::vector<Player*> mine;
      // With 300 players and 8 threads, thread 3 owns players 3, 11, 19 and so on.
      for (int i = t; i < players; i += threads) mine.push_back(&all[i]);
      // The time is checked between requests only, so the last one may run past the end; elapsed
      // is measured after the join and includes it.
      while (Clock::now() < end) {
        Player& p = *mine[rng() % mine.size()];
        httplib::Headers h = base;
        h.emplace("Authorization", "Bearer " + p.token);
        // Of 100 values, 0..44 list, 45..89 upload and 90..99 download.
        int op = rng() % 100;
        auto t0 = Clock::now();
        if (op < 45) {
          auto res = c.Get("/v1/files", h);
          double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
          s.list.push_back(ms);
          if (!res || res->status != 200) { ++s.errors; continue; }
          auto files = json::parse(res->body)["files"];
          // A player who has not uploaded must see an empty list, any other exactly one file. The
          // size test comes first, so files[0] is read only when it exists.
          if (p.last.empty() ? !files.empty()
                             : (files.size() != 1 || files[0]["name"] != "system.sav" ||
                                files[0]["size"] != p.last.size() ||
                                files[0]["sha256"] != potion::service::crypto::Sha256Hex(p.last)))
            ++s.mismatches;
        } else if (op < 90) {
          ++p.counter;
          std::string bytes = Payload(p, rng);
          auto res = c.Put("/v1/files/system.sav", h, bytes, "application/octet-stream");
          s.upload.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
          if (!res || (res->status != 200 && res->status != 201)) { ++s.errors; continue; }
          // The hash is compared before bytes is moved from. last changes only after an accepted
          // upload, since a refused one has left the loop body above.
          if (json::parse(res->body)["sha256"] != potion::service::crypto::Sha256Hex(bytes)) ++s.mismatches;
          p.last = std::move(bytes);
        } else {
          auto res = c.Get("/v1/files/system.sav", h);
          s.download.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
          if (!res) { ++s.errors; continue; }
          // 404 is the right answer before the first upload, so a wrong status counts as a
          // mismatch here and not as an error.
          if (p.last.empty() ? res->status != 404 : (res->status != 200 || res->body != p.last)) ++s.mismatches;
        }
      }
    });
  }
  // The join must come before stats and the players are read, as nothing else synchronises them.
  for (auto& w : workers) w.join();
  double elapsed = std::chrono::duration<double>(Clock::now() - start).count();

  // Every player's file, read once more at the end, is its own last upload.
  long finalMismatches = 0;
  {
    httplib::Client c("127.0.0.1", port);
    for (auto& p : all) {
      httplib::Headers h = base;
      h.emplace("Authorization", "Bearer " + p.token);
      auto res = c.Get("/v1/files/system.sav", h);
      // At this stage a missing answer counts as a wrong file too.
      if (!res) ++finalMismatches;
      else if (p.last.empty() ? res->status != 404 : (res->status != 200 || res->body != p.last)) ++finalMismatches;
    }
  }
  Stats total;
  for (auto& s : stats) {
    total.list.insert(total.list.end(), s.list.begin(), s.list.end());
    total.upload.insert(total.upload.end(), s.upload.begin(), s.upload.end());
    total.download.insert(total.download.end(), s.download.begin(), s.download.end());
    total.errors += s.errors;
    total.mismatches += s.mismatches;
  }
  std::printf("%d players, %d threads, %.1f s\n", players, threads, elapsed);
  Report("list", total.list, elapsed);
  Report("upload", total.upload, elapsed);
  Report("download", total.download, elapsed);
  std::printf("  errors %ld, mismatched reads %ld, wrong files at the end %ld\n", total.errors, total.mismatches,
              finalMismatches);
  return total.errors || total.mismatches || finalMismatches ? 1 : 0;
}

/*
 * Records the first stop signal in an atomic, for PendingStopSignal to report.
 */
#include "engine/platform/stop_signals.h"

#include <atomic>
#include <csignal>

namespace engine {
namespace {

std::atomic<int> g_signal{0};

void OnStopSignal(int sig) {
  int none = 0;
  // Stores only over 0, so after SIGTERM a later SIGINT changes nothing until ClearStopSignal.
  g_signal.compare_exchange_strong(none, sig);
}

}  // namespace

void InstallStopSignals() {
  struct sigaction sa {};
  sa.sa_handler = &OnStopSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a blocked read returns
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
}

int PendingStopSignal() { return g_signal.load(); }

void ClearStopSignal() { g_signal.store(0); }

}  // namespace engine

// Whether the web process can run in its sandbox on this machine, decided
// from what the host found at start-up; without it the reader still starts,
// with one warning saying what is missing.
#pragma once

#include <string>

namespace driftleaf {

struct SandboxFacts {
  bool bwrap_found = false;        // bubblewrap's program
  bool dbus_proxy_found = false;   // xdg-dbus-proxy's program
  bool namespaces_work = false;    // a trial bubblewrap run in new namespaces succeeded
  std::string trial_error;         // what the trial run said when it failed
};

struct SandboxChoice {
  bool enable = false;
  std::string warning;  // empty when enabled
};

SandboxChoice choose_sandbox(const SandboxFacts& facts);

}  // namespace driftleaf

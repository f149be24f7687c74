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
  // What is missing, for the page's notice: "bwrap", "xdg-dbus-proxy" or
  // "userns"; empty when enabled.
  std::string missing;
};

SandboxChoice choose_sandbox(const SandboxFacts& facts);

// What a successful namespace trial depends on, read off the machine: the
// boot, bubblewrap's program (its size and time), and the kernel's settings
// for unprivileged user namespaces (the files' contents, "" where absent).
struct TrialConditions {
  std::string boot_id;
  std::string bwrap_stamp;
  std::string userns_settings;
};

// The record of a trial that passed under these conditions: a start that
// finds the same record needs no trial of its own. Empty (nothing to keep)
// without a boot id.
std::string trial_record(const TrialConditions& conditions);

}  // namespace driftleaf

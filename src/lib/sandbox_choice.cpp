/*
 * Decides from facts gathered by the caller whether the sandbox is used, and builds a text
 * recording the conditions under which a trial passed. The first requirement not met settles the
 * warning and its short key, so a second one goes unmentioned until the first is met.
 */
#include "lib/sandbox_choice.h"

namespace driftleaf {

namespace {

constexpr const char* kHowTo =
    " Install the Debian packages bubblewrap and xdg-dbus-proxy, and allow unprivileged user namespaces "
    "(sysctl kernel.unprivileged_userns_clone=1, user.max_user_namespaces above 0).";

std::string warning(const std::string& reason) {
  return "driftleaf: warning: documents are read without the web-process sandbox: " + reason + "." + kHowTo;
}

}  // namespace

SandboxChoice choose_sandbox(const SandboxFacts& facts) {
  if (!facts.bwrap_found) return {false, warning("bubblewrap (bwrap) is not installed"), "bwrap"};
  if (!facts.dbus_proxy_found) return {false, warning("xdg-dbus-proxy is not installed"), "xdg-dbus-proxy"};
  if (!facts.namespaces_work) {
    const std::string said = facts.trial_error.empty() ? "" : " (" + facts.trial_error + ")";
    return {false, warning("this system does not let bubblewrap create user namespaces" + said), "userns"};
  }
  return {true, {}, {}};
}

std::string trial_record(const TrialConditions& conditions) {
  // Without a boot id the record could not tell one boot from another, so there is none.
  if (conditions.boot_id.empty()) return "";
  // One line each; a line break inside a reading cannot make two records alike.
  std::string record = "sandbox trial passed\n";
  for (const std::string* part : {&conditions.boot_id, &conditions.bwrap_stamp, &conditions.userns_settings}) {
    // The length comes first, as in "3:abc", so a line break within the counted characters belongs
    // to the part.
    record += std::to_string(part->size()) + ":" + *part + "\n";
  }
  return record;
}

}  // namespace driftleaf

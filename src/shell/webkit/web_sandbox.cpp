#include "shell/webkit/web_sandbox.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "lib/sandbox_choice.h"
#include "shell/webkit/webkit_compat.h"

namespace driftleaf::shell {

namespace {

// A bubblewrap run in the same kinds of namespaces the web process gets.
bool trial_run(std::string& said) {
  const char* argv[] = {compat::kBubblewrapPath, "--ro-bind", "/", "/", "--unshare-all", "--die-with-parent",
                        "--", "true", nullptr};
  g_autofree char* err = nullptr;
  g_autoptr(GError) error = nullptr;
  int status = 0;
  if (!g_spawn_sync(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_STDOUT_TO_DEV_NULL, nullptr, nullptr,
                    nullptr, &err, &status, &error)) {
    said = error ? error->message : "could not run";
    return false;
  }
  if (g_spawn_check_wait_status(status, nullptr)) return true;
  said = err ? g_strstrip(err) : "";
  return false;
}

// A kernel file's content; "" where there is none.
std::string proc_text(const char* path) {
  g_autofree char* text = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(path, &text, &length, nullptr)) return "";
  return std::string(text, length);
}

// What a passed trial depends on, read from /proc (no disk) and one stat.
TrialConditions trial_conditions() {
  TrialConditions conditions;
  conditions.boot_id = proc_text("/proc/sys/kernel/random/boot_id");
  struct stat st {};
  if (::stat(compat::kBubblewrapPath, &st) == 0) {
    conditions.bwrap_stamp = std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + " " +
                             std::to_string(st.st_ino);
  }
  for (const char* setting : {"/proc/sys/kernel/unprivileged_userns_clone", "/proc/sys/user/max_user_namespaces",
                              "/proc/sys/kernel/apparmor_restrict_unprivileged_userns"}) {
    conditions.userns_settings += proc_text(setting) + "\n";
  }
  return conditions;
}

// Where a passed trial is kept for the rest of the boot: the user's runtime
// folder (memory, gone at shutdown); nowhere when there is none.
std::string trial_record_path() {
  const char* runtime = g_getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime || !g_path_is_absolute(runtime)) return "";
  g_autofree char* path = g_build_filename(runtime, "driftleaf", "sandbox-trial", nullptr);
  return path;
}

// Whether bubblewrap can make its namespaces here: known without a trial
// when one passed earlier in this boot under the same conditions (the trial
// costs a process start, a fifth of a second on a busy machine).
bool namespaces_work(std::string& said) {
  const std::string record = trial_record(trial_conditions());
  const std::string path = record.empty() ? "" : trial_record_path();
  if (!path.empty() && proc_text(path.c_str()) == record) return true;
  if (!trial_run(said)) return false;
  if (!path.empty()) {
    g_autofree char* folder = g_path_get_dirname(path.c_str());
    // Not kept: the next start runs its own trial, nothing worse.
    if (g_mkdir_with_parents(folder, 0700) == 0) g_file_set_contents(path.c_str(), record.data(), -1, nullptr);
  }
  return true;
}

}  // namespace

SandboxChoice enable_web_sandbox(WebKitWebContext* context, bool session_bus_reachable) {
  // The sandbox hands the web process a filtered view of the session bus and
  // gives up on the whole process when the address it was given leads
  // nowhere. A bus that does not answer is of no use to the page anyway.
  if (!session_bus_reachable) g_unsetenv("DBUS_SESSION_BUS_ADDRESS");
  SandboxFacts facts;
  facts.bwrap_found = g_file_test(compat::kBubblewrapPath, G_FILE_TEST_IS_EXECUTABLE);
  facts.dbus_proxy_found = g_file_test(compat::kDbusProxyPath, G_FILE_TEST_IS_EXECUTABLE);
  if (facts.bwrap_found) facts.namespaces_work = namespaces_work(facts.trial_error);
  SandboxChoice choice = choose_sandbox(facts);
  if (!choice.enable) {
    std::fprintf(stderr, "%s\n", choice.warning.c_str());
    return choice;
  }
  webkit_web_context_set_sandbox_enabled(context, TRUE);
  return choice;
}

}  // namespace driftleaf::shell

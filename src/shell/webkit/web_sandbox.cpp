#include "shell/webkit/web_sandbox.h"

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

}  // namespace

bool enable_web_sandbox(WebKitWebContext* context, bool session_bus_reachable) {
  // The sandbox hands the web process a filtered view of the session bus and
  // gives up on the whole process when the address it was given leads
  // nowhere. A bus that does not answer is of no use to the page anyway.
  if (!session_bus_reachable) g_unsetenv("DBUS_SESSION_BUS_ADDRESS");
  SandboxFacts facts;
  facts.bwrap_found = g_file_test(compat::kBubblewrapPath, G_FILE_TEST_IS_EXECUTABLE);
  facts.dbus_proxy_found = g_file_test(compat::kDbusProxyPath, G_FILE_TEST_IS_EXECUTABLE);
  if (facts.bwrap_found) facts.namespaces_work = trial_run(facts.trial_error);
  const SandboxChoice choice = choose_sandbox(facts);
  if (!choice.enable) {
    std::fprintf(stderr, "%s\n", choice.warning.c_str());
    return false;
  }
  webkit_web_context_set_sandbox_enabled(context, TRUE);
  return true;
}

}  // namespace driftleaf::shell

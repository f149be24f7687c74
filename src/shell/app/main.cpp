// Entry point of the Driftleaf host: builds the compiled-in configuration on
// a thread with an 8 MiB stack, then runs the single-instance application.
#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "lib/os_error.h"
#include "shell/app/application.h"
#include "shell/app/automation.h"
#include "shell/context/host_context.h"
#include "shell/webkit/webkit_compat.h"

namespace {

constexpr std::size_t kConfigThreadStack = 8 * 1024 * 1024;
// Exit status when the page's index is not among the bundled resources, distinct from EXIT_FAILURE
// for a thread that could not start.
constexpr int kConfigFailedStatus = 101;
constexpr const char* kDevServerEnv = "DRIFTLEAF_DEV_SERVER";

// Lives on main's stack and is shared with the thread by pointer; main reads ok only after the
// join, so no lock is needed.
struct ConfigJob {
  driftleaf::shell::HostContext* host;
  bool ok = false;
};

// Fills in the host's configuration; fails when the page cannot be served.
void* build_configuration(void* data) {
  auto* job = static_cast<ConfigJob*>(data);
  auto& host = *job->host;
#ifdef DRIFTLEAF_DEV_SERVER
  host.dev_server = true;
#else
  // Only the exact text "1" turns it on: "true" or an unset variable leaves it off.
  host.dev_server = g_strcmp0(g_getenv(kDevServerEnv), "1") == 0;
#endif
  host.automation = driftleaf::shell::automation_requested();
  // With the development server on, the bundled index is not looked up, so a build without it
  // still starts.
  job->ok = host.dev_server ||
            g_resources_get_info("/com/tamsel/app/assets/index.html", G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr,
                                 nullptr, nullptr);
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  // Runs while main has started no other thread, since build_configuration reads environment
  // variables on its own.
  driftleaf::shell::compat::prepare_environment();

  auto host = std::make_unique<driftleaf::shell::HostContext>();
  ConfigJob job{host.get()};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kConfigThreadStack);
  pthread_t thread;
  const int rc = pthread_create(&thread, &attr, build_configuration, &job);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    // pthread_create returns its error number instead of setting errno, so rc is what gets turned
    // into text.
    std::fprintf(stderr, "unable to create thread with 8MiB stack: %s\n", driftleaf::os_error_text(rc).c_str());
    return EXIT_FAILURE;
  }
  pthread_join(thread, nullptr);
  if (!job.ok) {
    std::fprintf(stderr, "the generated configuration context failed during its creation\n");
    return kConfigFailedStatus;
  }
  return driftleaf::shell::run_application(*host, argc, argv);
}

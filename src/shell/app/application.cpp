#include "shell/app/application.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "lib/app_config.h"
#include "lib/launch_paths.h"
#include "lib/setup_step.h"
#include "shell/app/command_line_options.h"
#include "shell/app/main_window.h"
#include "shell/bridge/bridge.h"
#include "shell/first_view/launch_preview.h"
#include "shell/first_view/paper.h"
#include "shell/webkit/web_rendering.h"
#include "shell/window/window_ops.h"

namespace driftleaf::shell {

namespace {

std::vector<std::string> arguments_of(GApplicationCommandLine* command_line) {
  int argc = 0;
  g_auto(GStrv) argv = g_application_command_line_get_arguments(command_line, &argc);
  return std::vector<std::string>(argv, argv + argc);
}

std::string current_dir() {
  g_autofree char* cwd = g_get_current_dir();
  return cwd ? cwd : "";
}

// First launch: window, page, then the set-up step, all before the main loop
// serves the page's first host call.
int start_first_instance(HostContext& host, const std::vector<std::string>& argv) {
  tune_web_rendering();
  // The window's first frames are on the stored paper, so a night reader
  // sees no light window before the page is up. A small read before the
  // window exists, not a wait of the running main loop.
  host.paper = paper_from(read_data_text());
  g_autoptr(GError) error = nullptr;
  if (!create_main_window(host, &error)) {
    std::fprintf(stderr, "setting up the application failed: %s\n", error ? error->message : "unknown error");
    return 1;
  }
  std::vector<std::string> args(argv.begin() + (argv.empty() ? 0 : 1), argv.end());
  const auto setup = run_setup_step(args, current_dir(), host.launch_pdf, host.grants);
  if (const Failure* failure = failure_of(setup)) {
    std::fprintf(stderr, "%s\n", failure->text.c_str());
    return 1;
  }
  if (const auto path = host.launch_pdf.peek()) start_launch_preview(host, *path);
  return 0;
}

// A later launch handed over its arguments (program path included).
void accept_later_launch(HostContext& host, GApplicationCommandLine* command_line,
                         const std::vector<std::string>& argv) {
  // A relative path names a file in the later launch's directory (where the
  // user typed it), so it is resolved there rather than in ours.
  const char* their_dir = g_application_command_line_get_cwd(command_line);
  auto path = accept_handover(argv, their_dir ? their_dir : current_dir(), host.grants);
  if (!path) return;  // nothing acceptable: no event, the window stays where it is
  // Held until the page listens when it is still starting.
  send_host_event(host, "open-pdf", nlohmann::json(*path).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  raise_window(host.window);
}

int on_command_line(GApplication* app, GApplicationCommandLine* command_line, gpointer user_data) {
  auto& host = *static_cast<HostContext*>(user_data);
  const auto argv = arguments_of(command_line);
  if (!g_application_command_line_get_is_remote(command_line)) {
    const int status = start_first_instance(host, argv);
    if (status != 0) g_application_quit(app);
    return status;
  }
  accept_later_launch(host, command_line, argv);
  return 0;  // the later process exits with this status
}

}  // namespace

int run_application(HostContext& host, int argc, char** argv) {
  g_autoptr(GtkApplication) app =
      gtk_application_new(std::string(config::kAppId).c_str(), G_APPLICATION_HANDLES_COMMAND_LINE);
  host.app = app;
  add_command_line_options(G_APPLICATION(app));
  g_signal_connect(app, "command-line", G_CALLBACK(on_command_line), &host);
  const int status = g_application_run(G_APPLICATION(app), argc, argv);
  host.app = nullptr;
  return status;
}

}  // namespace driftleaf::shell

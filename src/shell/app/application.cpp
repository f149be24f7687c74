#include "shell/app/application.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "lib/app_config.h"
#include "lib/launch_paths.h"
#include "shell/app/command_line_options.h"
#include "shell/app/main_window.h"
#include "shell/app/startup_reads.h"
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

void fail_first_launch(HostContext& host, const char* text) {
  std::fprintf(stderr, "%s\n", text);
  host.exit_status = 1;
  g_application_quit(G_APPLICATION(host.app));
}

// Once the start-up reads are in (lib/setup_step.h and the data file, off
// the main thread): the window, on the stored paper so a night reader sees
// no light window before the page is up, then the launch document's first
// view from the same read of the data file.
void on_startup_reads(HostContext& host, StartupReads reads) {
  g_application_release(G_APPLICATION(host.app));
  if (const Failure* failure = failure_of(reads.setup)) {
    fail_first_launch(host, failure->text.c_str());
    return;
  }
  host.paper = paper_from(reads.data_text);
  g_autoptr(GError) error = nullptr;
  if (!create_main_window(host, &error)) {
    g_autofree char* text =
        g_strdup_printf("setting up the application failed: %s", error ? error->message : "unknown error");
    fail_first_launch(host, text);
    return;
  }
  if (const auto path = host.launch_pdf.peek()) start_launch_preview(host, *path, std::move(reads.data_text));
}

// First launch: the disk work is done off the main thread (the application
// held meanwhile), then the window comes up.
void start_first_instance(HostContext& host, const std::vector<std::string>& argv) {
  tune_web_rendering();
  prepare_web_context(host);
  std::vector<std::string> args(argv.begin() + (argv.empty() ? 0 : 1), argv.end());
  g_application_hold(G_APPLICATION(host.app));
  run_startup_reads_async(std::move(args), current_dir(), host.launch_pdf, host.grants,
                          [&host](StartupReads reads) { on_startup_reads(host, std::move(reads)); });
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

int on_command_line(GApplication*, GApplicationCommandLine* command_line, gpointer user_data) {
  auto& host = *static_cast<HostContext*>(user_data);
  const auto argv = arguments_of(command_line);
  if (!g_application_command_line_get_is_remote(command_line)) {
    start_first_instance(host, argv);
    return 0;  // a failure later on sets the exit status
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
  return host.exit_status != 0 ? host.exit_status : status;
}

}  // namespace driftleaf::shell

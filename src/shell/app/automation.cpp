#include "shell/app/automation.h"

#include <cstdio>
#include <string>

#include "lib/app_config.h"

namespace driftleaf::shell {

namespace {

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer user_data) {
  auto& host = *static_cast<HostContext*>(user_data);
  // A driver may connect while start-up still reads its files off the main
  // thread: the view comes once they are in (or never, when start-up fails).
  while (!host.web_view && host.exit_status == 0) g_main_context_iteration(nullptr, TRUE);
  return host.web_view;  // the only view there is; never a new one
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer user_data) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, std::string(config::kProductName).c_str());
  guint major = 0, minor = 0, micro = 0;
  std::sscanf(std::string(config::kVersion).c_str(), "%u.%u.%u", &major, &minor, &micro);
  webkit_application_info_set_version(info, major, minor, micro);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), user_data);
}

}  // namespace

bool automation_requested() { return g_strcmp0(g_getenv(kAutomationEnv), "1") == 0; }

void enable_automation(WebKitWebContext* context, HostContext& host) {
  webkit_web_context_set_automation_allowed(context, TRUE);
  g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), &host);
}

}  // namespace driftleaf::shell

#include "shell/app/command_line_options.h"

#include <cstdlib>
#include <string>

#include "lib/app_config.h"

namespace driftleaf::shell {

namespace {

constexpr const char* kVersionOption = "version";
constexpr const char* kParameters = "[FILE…]";
constexpr const char* kSummary =
    "Reads PDF documents page by page, like a book. FILE is a path or a file:// URL; when the reader\n"
    "is already running, the document opens in its window.";

const GOptionEntry kOptions[] = {
    {kVersionOption, 0, G_OPTION_FLAG_NONE, G_OPTION_ARG_NONE, nullptr, "Show the version and exit", nullptr},
    {nullptr, 0, 0, G_OPTION_ARG_NONE, nullptr, nullptr, nullptr},  // G_OPTION_ENTRY_NULL is not valid C++
};

// Once an application has options of its own, GApplication parses strictly
// and fails on a switch it does not know. The launch path ignores such
// switches, so parsing is relaxed again; this hook of an (empty, hidden)
// option group is the one place that sees GApplication's option context
// before it parses.
gboolean relax_parsing(GOptionContext* context, GOptionGroup*, gpointer, GError**) {
  g_option_context_set_ignore_unknown_options(context, TRUE);
  return TRUE;
}

gint on_handle_local_options(GApplication*, GVariantDict* options, gpointer) {
  if (g_variant_dict_contains(options, kVersionOption)) {
    g_print("%s %s\n", std::string(config::kProductName).c_str(), std::string(config::kVersion).c_str());
    return EXIT_SUCCESS;
  }
  return -1;  // carry on: register on the bus, then hand over or start
}

}  // namespace

void add_command_line_options(GApplication* app) {
  g_application_add_main_option_entries(app, kOptions);
  g_application_set_option_context_parameter_string(app, kParameters);
  g_application_set_option_context_summary(app, kSummary);
  GOptionGroup* relaxed = g_option_group_new("launch-path", "", "", nullptr, nullptr);
  g_option_group_set_parse_hooks(relaxed, relax_parsing, nullptr);
  g_application_add_option_group(app, relaxed);  // takes ownership
  g_signal_connect(app, "handle-local-options", G_CALLBACK(on_handle_local_options), nullptr);
}

}  // namespace driftleaf::shell

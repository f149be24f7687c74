#include "shell/webkit/web_context.h"

namespace driftleaf::shell {

namespace {

// WebKit measures the web process's memory every kPollSeconds. Above
// kConservative of kLimitMb it drops the caches it can rebuild (fonts, text
// widths, dead resources) and gives the heap pages freed meanwhile back to
// the system. Without that, the pages' text layers left some 30 MiB of freed
// memory in the heaps of the process's other threads (after two dozen turns
// of octave.pdf), a fifth of the process. Above kStrict it also collects
// JavaScript garbage at once.
// The limit is no cap: a process past it is kept (kill threshold 0).
constexpr guint kLimitMb = 1000;
constexpr double kConservative = 0.12;
constexpr double kStrict = 0.5;
constexpr double kPollSeconds = 10;

WebKitWebContext* make_context() {
  g_autoptr(WebKitMemoryPressureSettings) memory = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_memory_limit(memory, kLimitMb);
  // The strict threshold first: the conservative one must stay below it.
  webkit_memory_pressure_settings_set_strict_threshold(memory, kStrict);
  webkit_memory_pressure_settings_set_conservative_threshold(memory, kConservative);
  webkit_memory_pressure_settings_set_kill_threshold(memory, 0);
  webkit_memory_pressure_settings_set_poll_interval(memory, kPollSeconds);
  return WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "memory-pressure-settings", memory, nullptr));
}

}  // namespace

WebKitWebContext* reader_web_context() {
  // Kept for the program's life, as WebKit keeps its default context.
  static WebKitWebContext* const context = make_context();
  return context;
}

}  // namespace driftleaf::shell

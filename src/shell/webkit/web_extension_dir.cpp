/*
 * Finds the extension's folder from the running binary's own path. The folder beside the binary is
 * tried before the configured relative one, and the first holding the module as a regular file
 * wins.
 */
#include "shell/webkit/web_extension_dir.h"

#include <glib.h>

namespace driftleaf::shell {

std::string web_extension_dir() {
  g_autofree char* exe = g_file_read_link("/proc/self/exe", nullptr);
  if (!exe) return {};
  g_autofree char* bin_dir = g_path_get_dirname(exe);
  for (const char* relative : {"web-extensions", DRIFTLEAF_WEB_EXTENSION_FROM_BIN}) {
    g_autofree char* dir = g_build_filename(bin_dir, relative, nullptr);
    g_autofree char* module = g_build_filename(dir, kWebExtensionFile, nullptr);
    if (g_file_test(module, G_FILE_TEST_IS_REGULAR)) return dir;
  }
  return {};
}

}  // namespace driftleaf::shell

#include "shell/first_view/paper.h"

#include <glib.h>

#include <filesystem>

#include "lib/data_path.h"

namespace driftleaf::shell {

std::string read_data_text() {
  const auto path = data_file_path();
  if (failure_of(path)) return "";
  g_autofree char* text = nullptr;
  gsize length = 0;
  // No data file yet (or none readable): the reader's defaults apply.
  if (!g_file_get_contents(std::get<std::filesystem::path>(path).c_str(), &text, &length, nullptr)) return "";
  return std::string(text, length);
}

}  // namespace driftleaf::shell

// Launch arguments as a file manager or a shell could pass them: the input is
// split at newlines into an argument list. Each argument is normalised on its
// own; lists whose paths stay inside the scratch folder also go through the
// PDF check, against the scratch folder as working directory.
#include <glib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "lib/args.h"
#include "lib/launch_paths.h"
#include "lib/pdf_signature.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> args;
  bool all_inside = true;
  for (;;) {
    const size_t end = input.find('\n');
    const std::string arg(input.substr(0, end));
    const auto path = driftleaf::normalize_launch_arg(arg);
    if (path) {
      FUZZ_CHECK(!path->empty(), arg);
      FUZZ_CHECK(path->front() != '-', arg);
      FUZZ_CHECK(path->find('\0') == std::string::npos, arg);
      FUZZ_CHECK(g_utf8_validate_len(path->data(), path->size(), nullptr), arg);
      all_inside = all_inside && driftleaf::fuzz::inside_scratch(*path);
    }
    args.push_back(arg);
    if (end == std::string_view::npos) break;
    input.remove_prefix(end + 1);
  }
  if (!all_inside) return 0;

  const std::string base = (driftleaf::fuzz::scratch() / "files").string();
  for (const auto& accepted : driftleaf::accepted_launch_paths(args, base)) {
    FUZZ_CHECK(std::filesystem::path(accepted).is_absolute(), accepted);
    FUZZ_CHECK(driftleaf::looks_like_pdf(accepted), accepted);
  }
  return 0;
}

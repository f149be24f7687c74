#include "lib/setup_step.h"

#include "lib/data_path.h"
#include "lib/launch_paths.h"

namespace driftleaf {

std::optional<std::string> run_setup_step(const std::vector<std::string>& args_without_program,
                                          const std::string& cwd, LaunchPdf& launch_pdf,
                                          LocalFileScope& scope) {
  try {
    (void)data_file_path();
  } catch (const DataDirError& error) {
    return std::string(error.what());
  }
  migrate_legacy_data();
  capture_launch_path(args_without_program, cwd, launch_pdf, scope);
  return std::nullopt;
}

}  // namespace driftleaf

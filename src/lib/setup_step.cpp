/*
 * Resolves the data folder first and returns its failure before any other step runs; grants are
 * loaded before the launch path is captured, because capture is handed the same object.
 */
#include "lib/setup_step.h"

#include "lib/data_path.h"
#include "lib/grant_file.h"
#include "lib/launch_paths.h"

namespace driftleaf {

Outcome<Done> run_setup_step(const std::vector<std::string>& args_without_program,
                             const std::string& cwd, LaunchPdf& launch_pdf, FileGrants& grants) {
  if (const auto path = data_file_path(); failure_of(path)) return *failure_of(path);
  migrate_legacy_data();
  load_grants(grants);
  capture_launch_path(args_without_program, cwd, launch_pdf, grants);
  return Done{};
}

}  // namespace driftleaf

// The host's set-up step, run once at start-up before the window exists and
// before any host call is served.
#pragma once

#include <string>
#include <vector>

#include "lib/outcome.h"

namespace driftleaf {

class LaunchPdf;
class FileGrants;

// Legacy migration, the kept grants, then launch-path capture. Fails when the user data folder
// cannot be resolved (start-up must then end).
Outcome<Done> run_setup_step(const std::vector<std::string>& args_without_program,
                             const std::string& cwd, LaunchPdf& launch_pdf, FileGrants& grants);

}  // namespace driftleaf

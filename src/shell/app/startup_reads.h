// The first launch's disk work, done on a worker thread before the window
// comes up: the set-up step (data folder, legacy data, the kept grants, the
// launch arguments' PDF check) and the data file's text for the first view.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "lib/outcome.h"

namespace driftleaf {
class LaunchPdf;
class FileGrants;
}  // namespace driftleaf

namespace driftleaf::shell {

struct StartupReads {
  Outcome<Done> setup;    // a failure ends start-up
  std::string data_text;  // "" without a readable data file
};

// Runs the reads on a worker thread and hands the result to `done` on the
// calling thread's main context. `launch_pdf` and `grants` are filled on
// that thread; nothing else may use them until `done` runs.
void run_startup_reads_async(std::vector<std::string> args_without_program, std::string cwd,
                             LaunchPdf& launch_pdf, FileGrants& grants,
                             std::function<void(StartupReads)> done);

}  // namespace driftleaf::shell

// Launch arguments and the hand-over from a later launch.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace driftleaf {

class LaunchPdf;
class LocalFileScope;

// Normalises each argument and keeps, in order, those passing the PDF check.
// A relative path is made absolute against `base_dir` (when not empty) so the
// page always receives a path that still names the file later on.
std::vector<std::string> accepted_launch_paths(const std::vector<std::string>& args,
                                               const std::string& base_dir);

// Start-up capture. `args` excludes the program path; `cwd` is this process's
// working directory. Allows every accepted path and stores the first one.
void capture_launch_path(const std::vector<std::string>& args, const std::string& cwd,
                         LaunchPdf& launch_pdf, LocalFileScope& scope);

// A later launch forwarded its full argument list (program path included).
// Skips the program path (a program may well be named *.pdf or start with
// "%PDF-"), allows every accepted path and returns the first, to be sent to
// the page as "open-pdf" (and the window raised); nothing means: do nothing
// at all.
// `cwd` is the later launch's working directory, against which its relative
// paths are resolved.
std::optional<std::string> accept_handover(const std::vector<std::string>& forwarded_args,
                                           const std::string& cwd, LocalFileScope& scope);

}  // namespace driftleaf

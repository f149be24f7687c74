/*
 * Turns launch arguments into absolute paths of PDFs and registers them with the file scope.
 * Start-up and a later launch share one route: each argument is normalised, made absolute and
 * checked, and those that pass are allowed. Start-up then stores the first path in the LaunchPdf,
 * while a hand-over returns it to the caller.
 */
#include "lib/launch_paths.h"

#include <filesystem>

#include "lib/args.h"
#include "lib/launch_pdf.h"
#include "lib/local_file_scope.h"
#include "lib/pdf_signature.h"

namespace driftleaf {
namespace {

std::string absolute_against(const std::string& path, const std::string& base_dir) {
  namespace fs = std::filesystem;
  // With an empty base a relative path stays relative, and the PDF check looks it up from this
  // process's current directory.
  if (base_dir.empty() || fs::path(path).is_absolute()) return path;
  const fs::path joined = fs::path(base_dir) / path;
  // Drop "." segments; keep ".." because a lexical fold could cross a link.
  for (const auto& part : joined) {
    // Folding /a/link/../x.pdf gives /a/x.pdf, but the system goes to the parent of the link's
    // target.
    if (part == "..") return joined.string();
  }
  return joined.lexically_normal().string();
}

// Allows every accepted path and returns the first. A path the scope refuses
// is still opened: the page then reads it in chunks.
std::optional<std::string> allow_accepted(const std::vector<std::string>& args,
                                          const std::string& base_dir, LocalFileScope& scope) {
  const auto paths = accepted_launch_paths(args, base_dir);
  for (const auto& path : paths) scope.allow(path);
  if (paths.empty()) return std::nullopt;
  return paths.front();
}

}  // namespace

std::vector<std::string> accepted_launch_paths(const std::vector<std::string>& args,
                                               const std::string& base_dir) {
  std::vector<std::string> accepted;
  for (const auto& arg : args) {
    const auto normalized = normalize_launch_arg(arg);
    if (!normalized) continue;
    // Must come before the check, which looks the file up on disk: a later launch may have run in
    // another directory.
    std::string path = absolute_against(*normalized, base_dir);
    if (looks_like_pdf(path)) accepted.push_back(std::move(path));
  }
  return accepted;
}

void capture_launch_path(const std::vector<std::string>& args, const std::string& cwd,
                         LaunchPdf& launch_pdf, LocalFileScope& scope) {
  if (auto first = allow_accepted(args, cwd, scope)) launch_pdf.store(std::move(*first));
}

std::optional<std::string> accept_handover(const std::vector<std::string>& forwarded_args,
                                           const std::string& cwd, LocalFileScope& scope) {
  if (forwarded_args.empty()) return std::nullopt;
  // begin() + 1 is valid only because the empty list has already returned.
  const std::vector<std::string> args(forwarded_args.begin() + 1, forwarded_args.end());
  return allow_accepted(args, cwd, scope);
}

}  // namespace driftleaf

#include "lib/pdf_read_grant.h"

#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "lib/app_config.h"
#include "lib/call_args.h"
#include "lib/commands.h"
#include "lib/error_texts.h"
#include "lib/os_error.h"
#include "lib/pdf_test.h"

namespace driftleaf {
namespace {

constexpr ArgDecl kChunkArgs[] = {
    {"path", ArgType::kText}, {"offset", ArgType::kUnsigned}, {"len", ArgType::kUnsigned}};
constexpr ArgDecl kWholeArgs[] = {{"path", ArgType::kText}, {"len", ArgType::kUnsigned}};

}  // namespace

std::string_view pdf_read_command(PdfReadKind kind) {
  return kind == PdfReadKind::kChunk ? "read_pdf_chunk" : "read_pdf_file";
}

Outcome<PdfReadGrant> grant_pdf_read(std::string_view args_json, PdfReadKind kind) {
  const std::string_view command = pdf_read_command(kind);
  const nlohmann::json args = nlohmann::json::parse(args_json, nullptr, /*allow_exceptions=*/false);
  if (!args.is_object()) return Failure{"arguments of `" + std::string(command) + "` must be a JSON object"};
  const auto checked = kind == PdfReadKind::kChunk ? check_args(args, command, kChunkArgs)
                                                   : check_args(args, command, kWholeArgs);
  if (const Failure* failure = failure_of(checked)) return *failure;

  const std::string path = args["path"].get<std::string>();
  const std::uint64_t len = args["len"].get<std::uint64_t>();
  const std::uint64_t offset = kind == PdfReadKind::kChunk ? args["offset"].get<std::uint64_t>() : 0;
  if (!passes_pdf_test(path)) return Failure{std::string(kNotAPdfFile)};
  const std::uint64_t max_len = kind == PdfReadKind::kChunk ? config::kMaxChunkLen : config::kMaxDocumentBytes;
  if (len == 0 || len > max_len) return Failure{std::string(kBadChunkLength)};

  auto opened = open_pdf_for_reading(path);
  if (const Failure* failure = failure_of(opened)) return *failure;
  PdfReadGrant grant{std::get<PdfFile>(std::move(opened)), offset, len};
  if (kind == PdfReadKind::kChunk) {
    // As a read there would: no offset lies beyond the largest file offset.
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return os_failure(EINVAL);
    const std::uint64_t size = grant.file.size();
    grant.count = offset >= size ? 0 : std::min(len, size - offset);
  }
  return grant;
}

}  // namespace driftleaf

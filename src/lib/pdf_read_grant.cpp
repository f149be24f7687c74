/*
 * Checks a request for a byte range of a PDF and answers with the open file and the number of
 * bytes it can give. The JSON form verifies the shape of the arguments and passes them to the
 * typed form, which tests path, length and offset before it opens the file for the grant.
 */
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
#include "lib/pdf_signature.h"

namespace driftleaf {
namespace {

constexpr ArgDecl kChunkArgs[] = {
    {"path", ArgType::kText}, {"offset", ArgType::kUnsigned}, {"len", ArgType::kUnsigned}};
constexpr std::string_view kCommand = "read_pdf_chunk";

}  // namespace

Outcome<PdfReadGrant> grant_pdf_read(std::string_view args_json) {
  // With exceptions off, malformed text yields a discarded value, which is no object and so fails
  // the next test.
  const nlohmann::json args = nlohmann::json::parse(args_json, nullptr, /*allow_exceptions=*/false);
  if (!args.is_object()) return Failure{"arguments of `" + std::string(kCommand) + "` must be a JSON object"};
  if (const auto checked = check_args(args, kCommand, kChunkArgs); failure_of(checked)) return *failure_of(checked);

  // get throws on a value of the wrong type, so check_args has to come first.
  return grant_pdf_read(args["path"].get<std::string>(), args["offset"].get<std::uint64_t>(),
                        args["len"].get<std::uint64_t>());
}

Outcome<PdfReadGrant> grant_pdf_read(const std::string& path, std::uint64_t offset, std::uint64_t len) {
  if (!looks_like_pdf(path)) return Failure{std::string(kNotAPdfFile)};
  if (len == 0 || len > config::kMaxChunkLen) return Failure{std::string(kBadChunkLength)};
  // As a read there would: no offset lies beyond the largest file offset.
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return os_failure(EINVAL);

  auto opened = open_pdf_for_reading(path);
  if (const Failure* failure = failure_of(opened)) return *failure;
  PdfReadGrant grant{std::get<PdfFile>(std::move(opened)), offset, 0};
  const std::uint64_t size = grant.file.size();
  // Testing the offset first keeps the unsigned subtraction from wrapping. With size 1000, offset
  // 900 and len 300 the count is 100.
  grant.count = offset >= size ? 0 : std::min(len, size - offset);
  return grant;
}

}  // namespace driftleaf

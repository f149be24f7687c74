// Routes a host call (command name + JSON argument object) to its command.
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "lib/outcome.h"

namespace driftleaf {

class FileGrants;
class LaunchPdf;

struct JsonReply {
  std::string json;  // JSON text: a string, number, array or null
};
struct BytesReply {
  std::vector<std::uint8_t> bytes;  // raw body (read_pdf_chunk)
};
// A Failure rejects the call with its text.
using CallResult = std::variant<JsonReply, BytesReply, Failure>;

class Dispatcher {
 public:
  Dispatcher(LaunchPdf& launch_pdf, FileGrants& grants) : launch_pdf_(launch_pdf), grants_(grants) {}

  // `json_args` is the argument object's JSON text ("" or "null" mean none).
  // Never throws; every failure becomes a Failure.
  CallResult call(std::string_view name, std::string_view json_args) const;
  // The same for arguments already parsed (null means none), so a caller
  // holding them does not print them for this to parse again.
  CallResult call_parsed(std::string_view name, const nlohmann::json& args) const;

  static bool knows(std::string_view name);

 private:
  LaunchPdf& launch_pdf_;
  FileGrants& grants_;
};

}  // namespace driftleaf

// Checking the named JSON arguments of a host call before it runs, so that a
// call reaches its command only with every argument present and well typed.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string_view>

#include "lib/outcome.h"

namespace driftleaf {

enum class ArgType {
  kText,      // a JSON string
  kUnsigned,  // a non-negative integer that fits in 64 bits
  kBoolean,
  kNumber,    // any JSON number
};

struct ArgDecl {
  std::string_view name;
  ArgType type;
};

// Succeeds when `args` (a JSON object) holds every argument of `decls` with
// its type; otherwise fails with a text naming the first bad argument and the
// command. Arguments not in `decls` are ignored.
Outcome<Done> check_args(const nlohmann::json& args, std::string_view command,
                         std::span<const ArgDecl> decls);

}  // namespace driftleaf

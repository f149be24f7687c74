#include "lib/call_args.h"

#include <nlohmann/json.hpp>
#include <string>

#include "lib/error_texts.h"

namespace driftleaf {
namespace {

struct TypeRule {
  ArgType type;
  bool (nlohmann::json::*accepts)() const noexcept;
  std::string_view expected;
};

// JSON parsing yields an unsigned number only for a non-negative integer that
// fits in 64 bits; negative, fractional and oversized numbers are other types.
constexpr TypeRule kTypeRules[] = {
    {ArgType::kText, &nlohmann::json::is_string, "a string"},
    {ArgType::kUnsigned, &nlohmann::json::is_number_unsigned, "a non-negative integer"},
    {ArgType::kBoolean, &nlohmann::json::is_boolean, "a boolean"},
    {ArgType::kNumber, &nlohmann::json::is_number, "a number"},
};

const TypeRule& rule_for(ArgType type) {
  for (const auto& rule : kTypeRules) {
    if (rule.type == type) return rule;
  }
  return kTypeRules[0];  // unreachable: every type has a rule
}

}  // namespace

Outcome<Done> check_args(const nlohmann::json& args, std::string_view command,
                         std::span<const ArgDecl> decls) {
  for (const auto& decl : decls) {
    const auto it = args.find(std::string(decl.name));
    if (it == args.end()) return Failure{missing_argument_text(command, decl.name)};
    const TypeRule& rule = rule_for(decl.type);
    if (!((*it).*rule.accepts)()) {
      return Failure{invalid_argument_text(command, decl.name, rule.expected)};
    }
  }
  return Done{};
}

}  // namespace driftleaf

#include "lib/error_texts.h"

namespace driftleaf {
namespace {

std::string quoted(std::string_view name) { return "`" + std::string(name) + "`"; }

}  // namespace

std::string command_not_found_text(std::string_view command) {
  return "command " + quoted(command) + " not found";
}

std::string missing_argument_text(std::string_view command, std::string_view argument) {
  return "command " + quoted(command) + " missing required argument " + quoted(argument);
}

std::string invalid_argument_text(std::string_view command, std::string_view argument,
                                  std::string_view expected) {
  return "invalid argument " + quoted(argument) + " for command " + quoted(command) +
         ": expected " + std::string(expected);
}

}  // namespace driftleaf

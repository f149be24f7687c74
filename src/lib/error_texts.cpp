#include "lib/error_texts.h"

#include <glib.h>

namespace driftleaf {
namespace {

// Names come from the caller and may be any bytes; the text must stay UTF-8
// to reach the page as a JSON string unchanged.
std::string quoted(std::string_view name) {
  g_autofree char* valid = g_utf8_make_valid(name.data(), static_cast<gssize>(name.size()));
  return "`" + std::string(valid) + "`";
}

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

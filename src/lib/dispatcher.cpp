#include "lib/dispatcher.h"

#include <array>
#include <cstdint>
#include <exception>
#include <new>
#include <nlohmann/json.hpp>

#include "lib/commands.h"

namespace driftleaf {
namespace {

using nlohmann::json;

// A malformed argument: the command never runs.
struct ArgumentError {
  std::string text;
};

std::string quoted(std::string_view name) { return "`" + std::string(name) + "`"; }

// The argument `name`, if present and of the type `accepts` checks for.
const json& typed_arg(const json& args, std::string_view command, const char* name,
                      bool (json::*accepts)() const noexcept, const char* expected) {
  const auto it = args.find(name);
  if (it == args.end()) {
    throw ArgumentError{"command " + quoted(command) + " missing required argument " +
                        quoted(name)};
  }
  if (!((*it).*accepts)()) {
    throw ArgumentError{"invalid argument " + quoted(name) + " for command " + quoted(command) +
                        ": expected " + expected};
  }
  return *it;
}

std::string string_arg(const json& args, std::string_view command, const char* name) {
  return typed_arg(args, command, name, &json::is_string, "a string").get<std::string>();
}

// JSON parsing yields an unsigned number only for a non-negative integer that
// fits in 64 bits; negative, fractional and oversized numbers are other types.
std::uint64_t u64_arg(const json& args, std::string_view command, const char* name) {
  return typed_arg(args, command, name, &json::is_number_unsigned, "a non-negative integer")
      .get<std::uint64_t>();
}

template <class T>
CallResult as_reply(Outcome<T>&& outcome, CallResult (*on_success)(T&&)) {
  if (auto* failure = std::get_if<Failure>(&outcome)) return ErrorReply{std::move(failure->text)};
  return on_success(std::get<T>(std::move(outcome)));
}

JsonReply json_reply(const json& value) { return JsonReply{value.dump()}; }

std::string byte_array_json(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  text.reserve(bytes.size() * 4 + 2);
  text += '[';
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i != 0) text += ',';
    text += std::to_string(bytes[i]);
  }
  text += ']';
  return text;
}

using Handler = CallResult (*)(const json& args, LaunchPdf& launch_pdf);

struct Command {
  std::string_view name;
  Handler handler;
};

const std::array<Command, 6> kCommands{{
    {"load_data", [](const json&, LaunchPdf&) -> CallResult { return json_reply(load_data()); }},
    {"save_data",
     [](const json& args, LaunchPdf&) -> CallResult {
       return as_reply<std::monostate>(save_data(string_arg(args, "save_data", "content")),
                                       [](std::monostate&&) -> CallResult {
                                         return json_reply(nullptr);
                                       });
     }},
    {"take_launch_pdf",
     [](const json&, LaunchPdf& launch_pdf) -> CallResult {
       const auto path = take_launch_pdf(launch_pdf);
       return path ? json_reply(*path) : json_reply(nullptr);
     }},
    {"pdf_file_size",
     [](const json& args, LaunchPdf&) -> CallResult {
       return as_reply<std::uint64_t>(pdf_file_size(string_arg(args, "pdf_file_size", "path")),
                                      [](std::uint64_t&& size) -> CallResult {
                                        return json_reply(size);
                                      });
     }},
    {"read_pdf_bytes",
     [](const json& args, LaunchPdf&) -> CallResult {
       return as_reply<std::vector<std::uint8_t>>(
           read_pdf_bytes(string_arg(args, "read_pdf_bytes", "path")),
           [](std::vector<std::uint8_t>&& bytes) -> CallResult {
             return JsonReply{byte_array_json(bytes)};
           });
     }},
    {"read_pdf_chunk",
     [](const json& args, LaunchPdf&) -> CallResult {
       const std::string path = string_arg(args, "read_pdf_chunk", "path");
       const std::uint64_t offset = u64_arg(args, "read_pdf_chunk", "offset");
       const std::uint64_t len = u64_arg(args, "read_pdf_chunk", "len");
       return as_reply<std::vector<std::uint8_t>>(
           read_pdf_chunk(path, offset, len), [](std::vector<std::uint8_t>&& bytes) -> CallResult {
             return BytesReply{std::move(bytes)};
           });
     }},
}};

const Command* find_command(std::string_view name) {
  for (const auto& command : kCommands) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

}  // namespace

bool Dispatcher::knows(std::string_view name) { return find_command(name) != nullptr; }

CallResult Dispatcher::call(std::string_view name, std::string_view json_args) const {
  if (json_args.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    return call_parsed(name, nullptr);
  }
  // Text that is not JSON parses to a discarded value, refused below.
  return call_parsed(name, json::parse(json_args, nullptr, /*allow_exceptions=*/false));
}

CallResult Dispatcher::call_parsed(std::string_view name, const json& args) const {
  const Command* command = find_command(name);
  if (command == nullptr) return ErrorReply{"command " + quoted(name) + " not found"};
  if (!args.is_null() && !args.is_object()) {
    return ErrorReply{"invalid arguments for command " + quoted(name) +
                      ": expected a JSON object"};
  }
  static const json kNoArgs = json::object();
  try {
    return command->handler(args.is_null() ? kNoArgs : args, launch_pdf_);
  } catch (const ArgumentError& error) {
    return ErrorReply{error.text};
  } catch (const std::bad_alloc&) {
    return ErrorReply{"out of memory"};
  } catch (const std::exception& error) {
    return ErrorReply{error.what()};
  }
}

}  // namespace driftleaf

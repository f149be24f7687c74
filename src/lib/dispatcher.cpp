/*
 * Turns a command name and JSON arguments into a call of one host command, and its result into a
 * reply. call() parses text and hands over to call_parsed(), which finds the entry in kCommands,
 * checks the arguments against its list and runs its handler. Handlers read arguments without
 * checking them again, so that order matters. as_reply() passes a Failure through and lets the
 * handler shape a success.
 */
#include "lib/dispatcher.h"

#include <array>
#include <cstdint>
#include <exception>
#include <new>
#include <nlohmann/json.hpp>
#include <span>

#include "lib/call_args.h"
#include "lib/commands.h"
#include "lib/error_texts.h"

namespace driftleaf {
namespace {

using nlohmann::json;

// on_success is a plain function pointer, so the lambdas given to it cannot capture, and callers
// spell out T because it cannot be deduced from a lambda.
template <class T>
CallResult as_reply(Outcome<T>&& outcome, CallResult (*on_success)(T&&)) {
  if (const Failure* failure = failure_of(outcome)) return *failure;
  return on_success(std::get<T>(std::move(outcome)));
}

// dump() throws on a string that is not UTF-8; the catch in call_parsed() turns that into a
// Failure.
JsonReply json_reply(const json& value) { return JsonReply{value.dump()}; }

std::string byte_array_json(const Bytes& bytes) {
  std::string text;
  // A byte takes at most three digits and a comma, and the brackets take two more: {0, 255}
  // reserves 10 characters and yields [0,255], which is 7.
  text.reserve(bytes.size() * 4 + 2);
  text += '[';
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i != 0) text += ',';
    text += std::to_string(bytes[i]);
  }
  text += ']';
  return text;
}

// Runs with arguments already checked against the command's ArgDecl list.
struct HostState {
  LaunchPdf& launch_pdf;
  FileGrants& grants;
};
using Handler = CallResult (*)(const json& args, const HostState& host);

struct Command {
  std::string_view name;
  std::span<const ArgDecl> args;
  Handler handler;
};

constexpr ArgDecl kContentArg[] = {{"content", ArgType::kText}};
constexpr ArgDecl kPathArg[] = {{"path", ArgType::kText}};
constexpr ArgDecl kChunkArgs[] = {
    {"path", ArgType::kText}, {"offset", ArgType::kUnsigned}, {"len", ArgType::kUnsigned}};

// The size must equal the number of entries: a spare one would have an empty name and a null
// handler, and find_command("") would return it.
const std::array<Command, 6> kCommands{{
    {"load_data", {},
     [](const json&, const HostState&) -> CallResult {
       return as_reply<std::string>(load_data(), [](std::string&& text) -> CallResult {
         return json_reply(text);
       });
     }},
    {"save_data", kContentArg,
     [](const json& args, const HostState& host) -> CallResult {
       // get_ref() borrows the text from args, which outlives the call, and so spares a copy of
       // the whole content.
       return as_reply<Done>(save_data(args["content"].get_ref<const std::string&>(), host.grants),
                             [](Done&&) -> CallResult { return json_reply(nullptr); });
     }},
    {"take_launch_pdf", {},
     [](const json&, const HostState& host) -> CallResult {
       const auto path = take_launch_pdf(host.launch_pdf);
       return path ? json_reply(*path) : json_reply(nullptr);
     }},
    {"pdf_file_size", kPathArg,
     [](const json& args, const HostState& host) -> CallResult {
       return as_reply<std::uint64_t>(pdf_file_size(host.grants, args["path"].get<std::string>()),
                                      [](std::uint64_t&& size) -> CallResult {
                                        return json_reply(size);
                                      });
     }},
    {"read_pdf_bytes", kPathArg,
     [](const json& args, const HostState& host) -> CallResult {
       return as_reply<Bytes>(read_pdf_bytes(host.grants, args["path"].get<std::string>()),
                              [](Bytes&& bytes) -> CallResult {
                                // Sent as a JSON array of numbers, up to four characters a byte,
                                // whereas read_pdf_chunk answers with raw bytes.
                                return JsonReply{byte_array_json(bytes)};
                              });
     }},
    {"read_pdf_chunk", kChunkArgs,
     [](const json& args, const HostState& host) -> CallResult {
       return as_reply<Bytes>(
           read_pdf_chunk(host.grants, args["path"].get<std::string>(), args["offset"].get<std::uint64_t>(),
                          args["len"].get<std::uint64_t>()),
           [](Bytes&& bytes) -> CallResult { return BytesReply{std::move(bytes)}; });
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
  if (command == nullptr) return Failure{command_not_found_text(name)};
  if (!args.is_null() && !args.is_object()) {
    return Failure{"invalid arguments for command `" + std::string(name) +
                   "`: expected a JSON object"};
  }
  static const json kNoArgs = json::object();
  // Null becomes an empty object, so check_args() and the handler are given an object in either
  // case.
  const json& given = args.is_null() ? kNoArgs : args;
  if (const auto checked = check_args(given, name, command->args); failure_of(checked)) {
    return *failure_of(checked);
  }
  // The boundary to the page: nothing may escape as an exception. The
  // commands report through Outcome; what could still throw here is the
  // allocator (a 32 MiB chunk) or the JSON writer.
  try {
    return command->handler(given, HostState{launch_pdf_, grants_});
  } catch (const std::bad_alloc&) {
    // bad_alloc derives from std::exception, so its handler has to come first for it to get this
    // text.
    return Failure{"out of memory"};
  } catch (const std::exception& error) {
    return Failure{error.what()};
  }
}

}  // namespace driftleaf

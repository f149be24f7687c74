/*
 * Parses a page message once and passes its name and arguments down a fixed chain: data file
 * calls, then dispatcher commands, then the table of shell operations. The first stage that
 * recognises the name takes the call, and the stages share one CallReply. Results from the
 * dispatcher are turned into replies here, while a shell operation receives the reply and answers
 * for itself.
 */
#include "shell/commands/command_table.h"

#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "lib/app_config.h"
#include "lib/call_args.h"
#include "lib/error_texts.h"
#include "lib/permissions.h"
#include "shell/bridge/bridge.h"
#include "shell/commands/data_file_calls.h"
#include "shell/desktop/country_lookup.h"
#include "shell/desktop/open_dialog.h"
#include "shell/desktop/print_dialog.h"
#include "shell/desktop/url_opener.h"
#include "shell/first_view/launch_preview.h"
#include "shell/window/displays.h"
#include "shell/window/window_ops.h"

namespace driftleaf::shell {

namespace {

// args {name}: the page's bridge has begun to listen to the event `name`.
void bridge_listening(HostContext& host, const nlohmann::json& args, const CallReplyPtr& reply) {
  // Answered before the delivery, so the outcome of this call does not depend on the held events.
  // Reading the name below relies on dispatch_call having checked it against kEventNameArg: a
  // const lookup needs the key to exist, and get_ref throws on anything but a string.
  reply->resolve_json("null");
  deliver_held_events(host, args["name"].get_ref<const std::string&>());
}

// The page paints its first view (a document, or the start screen): any
// native stand-in for it goes.
void first_view_shown(HostContext& host, const nlohmann::json&, const CallReplyPtr& reply) {
  end_launch_preview(host);
  reply->resolve_json("null");
}

// The keys and clicks the host held while the page started, as a JSON array
// (lib/early_input.h); from now on they reach the page directly.
void take_held_input(HostContext& host, const nlohmann::json&, const CallReplyPtr& reply) {
  reply->resolve_json(host.early_input.take());
}

// The name and the argument list are views, so what they refer to must outlive the table; string
// literals and the constexpr arrays below do.
struct ShellEntry {
  std::string_view name;  // also the permission table's operation name
  std::span<const ArgDecl> args;
  ShellOperation run;
};

constexpr ArgDecl kFullscreenArg[] = {{"fullscreen", ArgType::kBoolean}};
constexpr ArgDecl kPositionArgs[] = {{"x", ArgType::kNumber}, {"y", ArgType::kNumber}};
constexpr ArgDecl kUrlArg[] = {{"url", ArgType::kText}};
constexpr ArgDecl kEventNameArg[] = {{"name", ArgType::kText}};
constexpr ArgDecl kPrintArgs[] = {{"path", ArgType::kText}, {"page", ArgType::kNumber}};

// Names must be unique, as the lookup stops at the first match, and must differ from the
// dispatcher's commands, which are tried earlier. An empty list declares no arguments.
constexpr ShellEntry kShellOperations[] = {
    {"window:is-fullscreen", {}, window_is_fullscreen},
    {"window:set-fullscreen", kFullscreenArg, window_set_fullscreen},
    {"window:is-maximized", {}, window_is_maximized},
    {"window:maximize", {}, window_maximize},
    {"window:unmaximize", {}, window_unmaximize},
    {"window:set-position", kPositionArgs, window_set_position},
    {"window:show", {}, window_show},
    {"window:set-focus", {}, window_set_focus},
    {"window:available-monitors", {}, displays_all},
    {"window:primary-monitor", {}, displays_primary},
    {"window:current-monitor", {}, displays_current},
    {"window:can-place", {}, displays_can_place_window},
    {"dialog:open", {}, open_dialog},
    {"opener:open-url", kUrlArg, open_url},
    {"locale:country-trace", {}, country_trace},
    {"opener:open-link", kUrlArg, open_document_link},
    {"bridge:listening", kEventNameArg, bridge_listening},
    {"window:first-view-shown", {}, first_view_shown},
    {"window:take-held-input", {}, take_held_input},
    {"print:document", kPrintArgs, print_document},
};

const ShellEntry* find_shell_operation(std::string_view name) {
  for (const auto& entry : kShellOperations) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

void answer_library_call(HostContext& host, std::string_view name, const nlohmann::json& args,
                         const CallReplyPtr& reply) {
  // Takes the arguments already parsed from the message, so large content is not parsed a second
  // time.
  auto result = host.dispatcher.call_parsed(name, args);
  // The last branch takes whatever is neither JSON nor bytes and reads its text, so a new result
  // type without that member fails to compile here.
  std::visit(
      [&](auto&& r) {
        using T = std::decay_t<decltype(r)>;
        if constexpr (std::is_same_v<T, JsonReply>) {
          reply->resolve_json(r.json);
        } else if constexpr (std::is_same_v<T, BytesReply>) {
          // Bytes never travel as a call's reply: the bridge object reads them
          // through a descriptor the host hands over (pdf_read_handover).
          reply->reject(std::string(name) + " answers with bytes: call it through the bridge object");
        } else {
          reply->reject(r.text);
        }
      },
      result);
}

}  // namespace

void dispatch_call(HostContext& host, std::string_view message, const CallReplyPtr& reply) {
  // With exceptions off, broken JSON yields a discarded value that is not an object, so it gets
  // the same rejection as a valid non-object such as [1].
  nlohmann::json call = nlohmann::json::parse(message, nullptr, /*allow_exceptions=*/false);
  if (!call.is_object() || !call.contains("cmd") || !call["cmd"].is_string()) {
    reply->reject("malformed host call: expected {\"cmd\": text, \"args\": object}");
    return;
  }
  const std::string name = call["cmd"].get<std::string>();
  // A reference, not a copy: save_data's content can be large.
  static const nlohmann::json kNoArgs = nlohmann::json::object();
  // The const lookup neither inserts a missing key nor copies. Both choices below are const
  // lvalues, so args refers into call or to kNoArgs. A reference into call ends with this
  // function, so an operation that answers later must copy what it needs.
  const auto found = std::as_const(call).find("args");
  const nlohmann::json& args = found != call.cend() ? *found : kNoArgs;

  // Comes before the dispatcher test because load_data is a dispatcher command too, and taking
  // that route would read the disk on the calling thread.
  if (is_data_file_call(name)) {
    answer_data_file_call(host, name, args, reply);
    return;
  }
  if (Dispatcher::knows(name)) {
    answer_library_call(host, name, args, reply);
    return;
  }
  const ShellEntry* op = find_shell_operation(name);
  if (!op) {
    reply->reject(command_not_found_text(name));
    return;
  }
  if (!permission_allowed(config::kWindowLabel, name)) {
    reply->reject(permission_denied_text(name));
    return;
  }
  // Absent, null or non-object arguments count as {}: operations without parameters still run, and
  // for the others check_args decides about the empty object.
  const nlohmann::json& given = args.is_object() ? args : kNoArgs;
  if (const auto checked = check_args(given, name, op->args); failure_of(checked)) {
    reply->reject(failure_of(checked)->text);
    return;
  }
  // The operation may keep a copy of the shared reply to answer later; if the last copy goes
  // unanswered, the page gets a rejection.
  op->run(host, given, reply);
}

}  // namespace driftleaf::shell

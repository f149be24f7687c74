#include "shell/commands/data_file_calls.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "lib/call_args.h"

namespace driftleaf::shell {

namespace {

constexpr std::string_view kLoad = "load_data";
constexpr std::string_view kSave = "save_data";
constexpr ArgDecl kContentArg[] = {{"content", ArgType::kText}};

using MainJob = std::function<void()>;

// Runs `job` on the main thread, where replies (WebKit) live.
void on_main_thread(MainJob job) {
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<MainJob*>(data))();
        return G_SOURCE_REMOVE;
      },
      new MainJob(std::move(job)), [](gpointer data) { delete static_cast<MainJob*>(data); });
}

// On the data file's thread: passes the reply to the main thread with its
// answer, leaving no reference behind (the last one must go on the main thread).
void answer_from_data_thread(CallReplyPtr& reply, std::optional<std::string> error, std::string json = "null") {
  on_main_thread([reply = std::move(reply), error = std::move(error), json = std::move(json)] {
    if (error) reply->reject(*error);
    else reply->resolve_json(json);
  });
}

}  // namespace

bool is_data_file_call(std::string_view name) { return name == kLoad || name == kSave; }

void answer_data_file_call(HostContext& host, std::string_view name, const nlohmann::json& args,
                           const CallReplyPtr& reply) {
  if (name == kSave) {
    static const nlohmann::json kNoArgs = nlohmann::json::object();
    const nlohmann::json& given = args.is_object() ? args : kNoArgs;
    if (const auto checked = check_args(given, name, kContentArg); failure_of(checked)) {
      reply->reject(failure_of(checked)->text);
      return;
    }
    host.data_file.save(given["content"].get<std::string>(), [reply = reply](const Outcome<Done>& written) mutable {
      const Failure* failure = failure_of(written);
      answer_from_data_thread(reply, failure ? std::optional(failure->text) : std::nullopt);
    });
    return;
  }
  // After the saves given before it, so the page reads what it wrote.
  host.data_file.run([&host, reply = reply]() mutable {
    const CallResult result = host.dispatcher.call_parsed(kLoad, nlohmann::json::object());
    if (const auto* failure = std::get_if<Failure>(&result)) {
      answer_from_data_thread(reply, failure->text);
    } else if (const auto* json = std::get_if<JsonReply>(&result)) {
      answer_from_data_thread(reply, std::nullopt, json->json);
    } else {
      answer_from_data_thread(reply, std::string(kLoad) + " answered with bytes");
    }
  });
}

}  // namespace driftleaf::shell

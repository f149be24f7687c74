// The page's calls on its data file (load_data, save_data) run on the data
// file's own thread (lib/data_file_queue.h), so the main thread never waits
// on the disk; each is answered on the main thread once its work is done, a
// save once its content (or later content) is on disk.
#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

#include "shell/bridge/call_reply.h"
#include "shell/context/host_context.h"

namespace driftleaf::shell {

bool is_data_file_call(std::string_view name);

void answer_data_file_call(HostContext& host, std::string_view name, const nlohmann::json& args,
                           const CallReplyPtr& reply);

}  // namespace driftleaf::shell

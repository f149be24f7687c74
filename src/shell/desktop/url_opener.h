// Opens URLs with the desktop's default handlers. The page may only open
// what the opener rule admits (https on the tip host); mailto: links the
// page navigates to go to the desktop's mail program.
#pragma once

#include <string>

#include "shell/bridge/shell_operation.h"

namespace driftleaf::shell {

// args {url}: opens it when the opener rule admits it, else rejects with
// "url not allowed: <url>".
void open_url(HostContext& host, const nlohmann::json& args, const CallReplyPtr& reply);

// Hands `uri` to the desktop's default handler; failures are logged only.
void launch_default_handler(GtkWindow* parent, const std::string& uri);

// Hands a mailto: link to the desktop's mail program; when there is none or
// it cannot be started, the page hears the host event "mail-failed".
void launch_mail_handler(HostContext& host, const std::string& uri);

}  // namespace driftleaf::shell

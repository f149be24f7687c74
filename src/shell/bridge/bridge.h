// The page <-> host bridge: a user script defines window.__DRIFTLEAF__ at
// document start (top frame only) over the functions the web-process
// extension gives the reader's page in the main frame; its calls arrive here
// as messages from that extension, each answered with a reply, and host
// events go back through window.__DRIFTLEAF_EMIT__.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "shell/bridge/call_reply.h"
#include "shell/context/host_context.h"

namespace driftleaf::shell {

// Installs the bridge script into the view's content manager (before the
// view is created).
void install_bridge(WebKitUserContentManager* manager);

// Routes one host call: `message` is the JSON text {"cmd": name, "args": {...}}.
using CallRouter = void (*)(HostContext& host, std::string_view message, const CallReplyPtr& reply);

// Answers the page's messages (calls through `route`, reads by handing over
// the file), and follows the view's loads so that events go out only to a
// committed page.
void connect_page(WebKitWebView* view, HostContext& host, CallRouter route);

// Called once an emitted event has been handled: with the number of page
// listeners it reached (after every promise they returned has settled), or
// with nothing when the page could not be reached at all (none committed yet,
// a script error, the view going away).
using EmitDone = std::function<void(std::optional<int> listeners)>;

// Delivers a host event to every listener the page has right now.
// `payload_json` is a JSON text.
void emit_host_event(HostContext& host, std::string_view name, const std::string& payload_json,
                     EmitDone done = nullptr);

// Sends a host event the way its name requires: events the page must not
// miss ("open-pdf") are held while no listener takes them and delivered once
// the page listens; others are emitted once and missed by a page that does
// not listen yet.
void send_host_event(HostContext& host, std::string_view name, std::string payload_json);

// The page has begun to listen to `name`: delivers what is held for it.
void deliver_held_events(HostContext& host, std::string_view name);

}  // namespace driftleaf::shell

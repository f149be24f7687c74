#include "shell/desktop/navigation_policy.h"

#include <string>

#include "lib/opener.h"
#include "shell/context/page_origin.h"
#include "shell/desktop/url_opener.h"

namespace driftleaf::shell {

namespace {

// Sends a link that leaves the page where the desktop would: mail links to
// the mail program, admitted web links to the browser; drops the rest.
void hand_to_desktop(HostContext& host, const char* uri) {
  if (!uri) return;
  const std::string scheme = scheme_of(uri);
  if (scheme == "mailto") {
    launch_mail_handler(host, uri);
  } else if (opener_allows(uri)) {
    launch_default_handler(host.window, uri);
  } else {
    g_message("refused to leave the page for %s", uri);
  }
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer user_data) {
  auto& host = *static_cast<HostContext*>(user_data);
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;  // default handling

  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = webkit_uri_request_get_uri(request);

  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    if (webkit_navigation_action_is_user_gesture(action) || scheme_of(uri) == "mailto") hand_to_desktop(host, uri);
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  // WebKitGTK does not say which frame navigates; the page has no frames of
  // its own, so every navigation is held to the page's own URLs.
  if (main_frame_may_show(host, uri)) return FALSE;
  hand_to_desktop(host, uri);
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) {
  return nullptr;  // never a second web view
}

}  // namespace

void install_navigation_policy(WebKitWebView* view, HostContext& host) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), &host);
  g_signal_connect(view, "create", G_CALLBACK(on_create), &host);
}

}  // namespace driftleaf::shell

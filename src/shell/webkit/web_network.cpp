#include "shell/webkit/web_network.h"

namespace driftleaf::shell {

namespace {

// Port 0 cannot be listened on, so no local process can stand in for the
// proxy; every connection to it is refused at once.
constexpr const char* kRefusingProxy = "http://127.0.0.1:0";

}  // namespace

void refuse_outside_network(WebKitWebContext* context) {
  // No host is exempt: the loopback address is as outside as any other.
  const char* const no_exceptions[] = {nullptr};
  WebKitNetworkProxySettings* proxy = webkit_network_proxy_settings_new(kRefusingProxy, no_exceptions);
  WebKitWebsiteDataManager* data = webkit_web_context_get_website_data_manager(context);
  webkit_website_data_manager_set_network_proxy_settings(data, WEBKIT_NETWORK_PROXY_MODE_CUSTOM, proxy);
  webkit_network_proxy_settings_free(proxy);
}

}  // namespace driftleaf::shell

/*
 * Derives the page's origin and first URL from dev_server on each call, so the flag must be set
 * before either is used.
 */
#include "shell/context/host_context.h"

#include "lib/app_config.h"

namespace driftleaf::shell {

namespace {

std::string dev_server_origin() {
  return "http://" + std::string(config::kDevServerHost) + ":" + std::to_string(config::kDevServerPort);
}

}  // namespace

std::string HostContext::page_origin() const { return dev_server ? dev_server_origin() : std::string(kAppOrigin); }

std::string HostContext::start_url() const {
  // The closing slash matters to main_frame_may_show, which uses this URL as a prefix.
  if (dev_server) return dev_server_origin() + std::string(config::kDevServerPath) + "/";
  return std::string(kAppOrigin) + "/" + std::string(config::kWindowContent);
}

}  // namespace driftleaf::shell

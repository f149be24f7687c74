#include "lib/sandbox_choice.h"

#include <gtest/gtest.h>

namespace driftleaf {
namespace {

TEST(SandboxChoice, OnOnlyWhenEverythingIsThere) {
  struct Case {
    SandboxFacts facts;
    bool enable;
    const char* says;  // part of the warning
  };
  const Case cases[] = {
      {{true, true, true, ""}, true, ""},
      {{false, true, true, ""}, false, "bubblewrap (bwrap) is not installed"},
      {{true, false, true, ""}, false, "xdg-dbus-proxy is not installed"},
      {{true, true, false, "bwrap: No permissions to creating new namespace"}, false,
       "user namespaces (bwrap: No permissions to creating new namespace)"},
      {{true, true, false, ""}, false, "does not let bubblewrap create user namespaces."},
  };
  for (const auto& c : cases) {
    const auto choice = choose_sandbox(c.facts);
    EXPECT_EQ(choice.enable, c.enable) << c.says;
    if (c.enable) {
      EXPECT_EQ(choice.warning, "");
    } else {
      EXPECT_NE(choice.warning.find(c.says), std::string::npos) << choice.warning;
      EXPECT_NE(choice.warning.find("kernel.unprivileged_userns_clone"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace driftleaf

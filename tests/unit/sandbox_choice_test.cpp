/*
 * Checks the decision to turn the sandbox on from a set of observed facts, and the record that
 * ties an earlier trial to the conditions it ran under. The sandbox is on only when all three
 * facts hold; otherwise the choice names what is missing and carries a warning.
 */
#include "lib/sandbox_choice.h"

#include <gtest/gtest.h>

namespace driftleaf {
namespace {

TEST(SandboxChoice, OnOnlyWhenEverythingIsThere) {
  struct Case {
    SandboxFacts facts;
    bool enable;
    const char* says;  // part of the warning
    const char* missing;
  };
  // The last fact is the error text of a failed attempt. When present it is quoted in brackets in
  // the warning; when empty the sentence ends without brackets.
  const Case cases[] = {
      {{true, true, true, ""}, true, "", ""},
      {{false, true, true, ""}, false, "bubblewrap (bwrap) is not installed", "bwrap"},
      {{true, false, true, ""}, false, "xdg-dbus-proxy is not installed", "xdg-dbus-proxy"},
      {{true, true, false, "bwrap: No permissions to creating new namespace"}, false,
       "user namespaces (bwrap: No permissions to creating new namespace)", "userns"},
      {{true, true, false, ""}, false, "does not let bubblewrap create user namespaces.", "userns"},
  };
  for (const auto& c : cases) {
    const auto choice = choose_sandbox(c.facts);
    EXPECT_EQ(choice.enable, c.enable) << c.says;
    EXPECT_EQ(choice.missing, c.missing) << c.says;
    // Enabled needs an exact comparison, because searching for an empty string succeeds in any
    // warning.
    if (c.enable) {
      EXPECT_EQ(choice.warning, "");
    } else {
      EXPECT_NE(choice.warning.find(c.says), std::string::npos) << choice.warning;
      EXPECT_NE(choice.warning.find("kernel.unprivileged_userns_clone"), std::string::npos);
    }
  }
}

// A kept trial holds only while everything it depended on is unchanged.
TEST(SandboxChoice, TrialRecordChangesWithEveryCondition) {
  const TrialConditions base{"3f1c-boot", "72080 1723600000", "1\n15000\n"};
  const std::string record = trial_record(base);
  EXPECT_FALSE(record.empty());
  // Equal conditions must give an equal record, or a kept one could never match again.
  EXPECT_EQ(trial_record(base), record);
  const TrialConditions changed[] = {
      {"other-boot", base.bwrap_stamp, base.userns_settings},
      {base.boot_id, "72080 1723699999", base.userns_settings},  // bubblewrap replaced
      {base.boot_id, base.bwrap_stamp, "0\n15000\n"},           // namespaces switched off
      {base.boot_id + "\n", base.bwrap_stamp.substr(1), base.userns_settings},  // parts shifted
  };
  for (const auto& c : changed) EXPECT_NE(trial_record(c), record) << c.boot_id << " " << c.bwrap_stamp;
  // An empty record stands for nothing to keep, which is why the normal record above must not be
  // empty.
  EXPECT_EQ(trial_record({"", base.bwrap_stamp, base.userns_settings}), "") << "no boot id, nothing kept";
}

}  // namespace
}  // namespace driftleaf

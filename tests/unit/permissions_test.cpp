/*
 * Checks three gates that take text and answer yes or no. permission_allowed decides on an
 * operation for a window, opener_allows on an address tied to one host over https, and
 * document_link_allowed on links found in documents, which may lead to other hosts but only by
 * http, https or mailto. Each gate admits what it knows, so empty text and unlisted names or
 * schemes are refused.
 */
#include "lib/permissions.h"

#include <gtest/gtest.h>

#include "lib/opener.h"

namespace driftleaf {
namespace {

TEST(Permissions, MainWindowGetsOnlyTheListedOperations) {
  struct Case {
    const char* operation;
    bool allowed;
  };
  // Names must match whole and in the same letter case, so WINDOW:SHOW fails although window:show
  // passes. The refused operations are spelt out too, so that adding one of them to the allowed
  // list makes this test fail.
  const Case cases[] = {
      {"window:is-fullscreen", true},   {"window:set-fullscreen", true},
      {"window:set-position", true},    {"window:maximize", true},
      {"window:unmaximize", true},      {"window:show", true},
      {"window:set-focus", true},       {"window:available-monitors", true},
      {"window:primary-monitor", true}, {"window:current-monitor", true}, {"window:can-place", true},
      {"event:listen", true},           {"event:emit", true},
      {"dialog:open", true},            {"opener:open-url", true},
      {"opener:open-link", true},
      {"bridge:listening", true},       {"window:first-view-shown", true},
      {"locale:country-trace", true},
      {"window:take-held-input", true}, {"print:document", true},
      {"window:close", false},
      {"window:hide", false},           {"window:minimize", false},
      {"window:set-size", false},       {"window:set-title", false},
      {"window:set-always-on-top", false}, {"window:create", false},
      {"webview:create", false},        {"dialog:save", false},
      {"dialog:message", false},        {"dialog:confirm", false},
      {"app:exit", false},              {"", false},
      {"print:page", false},
      {"WINDOW:SHOW", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(permission_allowed("main", c.operation), c.allowed) << c.operation;
    // The window counts as much as the operation: names that pass for "main" are refused for
    // another window.
    EXPECT_FALSE(permission_allowed("other", c.operation)) << c.operation;
  }
}

TEST(Permissions, RefusalTexts) {
  EXPECT_EQ(permission_denied_text("window:close"), "window:close not allowed");
  EXPECT_EQ(opener_refusal_text("https://example.org/"), "url not allowed: https://example.org/");
}

TEST(Opener, AdmitsOnlyHttpsOnTheTipHost) {
  struct Case {
    std::string_view url;
    bool allowed;
  };
  // Scheme and host are compared without regard to letter case. In the admitted cases the host is
  // followed by a path, a query or the end of the text; longer names, subdomains, a user part and
  // a port are refused. So are backslashes, which some URL parsers read as slashes, so that they
  // would see a different host.
  const Case cases[] = {
      {"https://buymeacoffee.com", true},
      {"https://buymeacoffee.com/", true},
      {"https://buymeacoffee.com/driftleaf", true},
      {"HTTPS://BuyMeACoffee.com/x?y=1#z", true},
      {"https://buymeacoffee.com?ref=app", true},
      {"http://buymeacoffee.com/driftleaf", false},
      {"https://example.org/buymeacoffee.com", false},
      {"https://buymeacoffee.com.evil.example/", false},
      {"https://buymeacoffee.community/", false},
      {"https://evil.buymeacoffee.com/", false},
      {"https://buymeacoffee.com@evil.example/", false},
      {"https://user@buymeacoffee.com/", false},
      {"https://buymeacoffee.com:8443/", false},
      {"https://buymeacoffee.com\\@evil.example/", false},
      {"https://evil.example\\@buymeacoffee.com/", false},
      {" https://buymeacoffee.com/", false},
      {"https://buymeacoffee.com/a b", false},
      {{"https://buymeacoffee.com/\0x", 28}, false},
      {"javascript:alert(1)//https://buymeacoffee.com/", false},
      {"mailto:someone@buymeacoffee.com", false},
      {"file:///etc/passwd", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(opener_allows(c.url), c.allowed) << c.url;
}

TEST(Opener, AdmitsOnlyWebAndMailLinksOfDocuments) {
  struct Case {
    std::string_view url;
    bool allowed;
  };
  // The prefix is 20 characters long, so the whole link has exactly kDocumentLinkMaxLength
  // characters, which is still admitted.
  const std::string longest = "https://example.org/" + std::string(kDocumentLinkMaxLength - 20, 'a');
  const Case cases[] = {
      {"https://example.org/", true},
      {"http://example.org", true},
      {"HTTP://Example.org/a?b=1#c", true},
      {"https://user@example.org:8080/x", true},
      {"mailto:someone@example.org", true},
      {"MAILTO:someone@example.org?subject=hi", true},
      {longest, true},
      {longest + "a", false},
      {"mailto:", false},
      {"https://", false},
      {"https:///etc/passwd", false},
      {"http://?x", false},
      {"file:///etc/passwd", false},
      {"FILE:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"data:text/html,<b>x</b>", false},
      {"ftp://example.org/", false},
      {"tel:+1555", false},
      {"/usr/bin/xterm", false},
      {"xterm", false},
      {" https://example.org/", false},
      {"https://example.org/a b", false},
      {"https://example.org\\@evil.example/", false},
      {"https://exämple.org/", false},
      {{"https://example.org/\0x", 22}, false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(document_link_allowed(c.url), c.allowed) << c.url;
}

}  // namespace
}  // namespace driftleaf

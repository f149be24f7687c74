/*
 * Checks how a request path is matched to a bundled asset and how an asset's content type is
 * chosen, each from a table of cases.
 */
#include "lib/assets.h"

#include <gtest/gtest.h>

#include <set>

namespace driftleaf {
namespace {

TEST(AssetLookup, FallsBackThroughHtmlFolderIndexAndRootIndex) {
  // std::less<> lets the set be searched with a string_view without building a std::string.
  const std::set<std::string, std::less<>> table{
      "/index.html", "/app.js", "/about.html", "/guide/index.html", "/locales/en.json",
      "/vendor/pdfjs/pdf.worker.min.mjs"};
  const auto exists = [&](std::string_view key) { return table.count(key) > 0; };
  struct Case {
    const char* request;
    const char* served;
  };
  // "/guide" has no "/guide.html" in the table, so it gets the folder's index. Matching is
  // case-sensitive: "/APP.JS" misses "/app.js" and ends at the root index, as unknown paths do.
  const Case cases[] = {
      {"/app.js", "/app.js"},
      {"/locales/en.json", "/locales/en.json"},
      {"/vendor/pdfjs/pdf.worker.min.mjs", "/vendor/pdfjs/pdf.worker.min.mjs"},
      {"/about", "/about.html"},
      {"/guide", "/guide/index.html"},
      {"/guide/", "/guide/index.html"},
      {"/", "/index.html"},
      {"", "/index.html"},
      {"/no/such/file.js", "/index.html"},
      {"/APP.JS", "/index.html"},
  };
  for (const auto& c : cases) EXPECT_EQ(asset_lookup(c.request, exists), c.served) << c.request;

  // With no root index either, the lookup has nothing to fall back on and returns nullopt.
  const auto empty = [](std::string_view) { return false; };
  EXPECT_EQ(asset_lookup("/", empty), std::nullopt);
}

TEST(ContentType, ByContentThenExtension) {
  struct Case {
    const char* path;
    std::string_view head;
    std::string_view type;
  };
  // The wasm heads start with a NUL, so their length is given explicitly; a plain literal would
  // give an empty view. "unnamed" has no extension and is recognised by those bytes alone. Unlike
  // the lookup, the extension check ignores case, and types it does not know become
  // application/octet-stream.
  const Case cases[] = {
      {"/index.html", "<!doctype html>", "text/html"},
      {"/app.js", "import", "text/javascript"},
      {"/vendor/pdfjs/pdf.worker.min.mjs", "", "text/javascript"},
      {"/styles.css", "", "text/css"},
      {"/locales/en.json", "{", "application/json"},
      {"/vendor/pdfjs/wasm/openjpeg.wasm", {"\0asm\1\0\0\0", 8}, "application/wasm"},
      {"/vendor/pdfjs/wasm/unnamed", {"\0asm\1\0\0\0", 8}, "application/wasm"},
      {"/vendor/pdfjs/cmaps/UniJIS-UTF8-H.bcmap", "\x01", "application/octet-stream"},
      {"/vendor/pdfjs/standard_fonts/FoxitSans.pfb", "\x80\x01", "application/octet-stream"},
      {"/vendor/pdfjs/standard_fonts/LiberationSans-Regular.ttf", {"\0\1\0\0", 4},
       "application/octet-stream"},
      {"/vendor/pdfjs/cmaps/LICENSE", "", "application/octet-stream"},
      {"/APP.JS", "", "text/javascript"},
  };
  for (const auto& c : cases) EXPECT_EQ(content_type_for(c.path, c.head), c.type) << c.path;
}

}  // namespace
}  // namespace driftleaf

// Compiled-in identity, window and service settings of the host.
#pragma once

#include <cstdint>
#include <string_view>

#include "lib/reader_values.h"  // generated from data/reader-values.json
#include "lib/version.h"  // kVersion, generated from project() in CMakeLists.txt

namespace driftleaf::config {

inline constexpr std::string_view kProductName = "driftleaf";
inline constexpr std::string_view kAppId = "com.tamsel.app";

inline constexpr std::string_view kWindowLabel = "main";
inline constexpr std::string_view kWindowTitle = "Driftleaf";
inline constexpr std::string_view kWindowContent = "index.html";
inline constexpr int kWindowWidth = 1100;
inline constexpr int kWindowHeight = 800;
inline constexpr int kWindowMinWidth = 640;
inline constexpr int kWindowMinHeight = 480;

// Development builds load the page from this loopback server instead of the asset table.
inline constexpr std::string_view kDevServerHost = "127.0.0.1";
inline constexpr int kDevServerPort = 8123;
inline constexpr std::string_view kDevServerPath = "/web";

// The URL opener admits only https addresses on this host (the tip page).
inline constexpr std::string_view kTipHost = "buymeacoffee.com";

// Data file: <user data dir>/<kAppId>/<kDataFileName>; legacy: $APPDATA/<kLegacyDir>/<kDataFileName>.
inline constexpr std::string_view kDataFileName = "data.json";
inline constexpr std::string_view kLegacyDir = "Tamsel";

// Largest byte range one read_pdf_chunk call may ask for.
inline constexpr std::uint64_t kMaxChunkLen = values::kHostReadMaxBytes;

}  // namespace driftleaf::config

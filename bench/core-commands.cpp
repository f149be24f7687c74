// Prints how long the data-file and PDF-read commands take.
//   cmake --build build --target driftleaf_core_bench && build/tests/unit/driftleaf_core_bench
// Works in a temporary folder; figures only, never a pass/fail verdict.
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "lib/commands.h"
#include "lib/dispatcher.h"
#include "lib/launch_pdf.h"
#include "lib/reader_values.h"

namespace {

namespace fs = std::filesystem;

// Times the whole loop once and divides by the number of runs, so one slow run is spread over the
// mean and the cost of calling the body is included. The body gets the run's index, counted from
// 0; runs must be above zero.
template <class F>
double mean_ms(int runs, F&& body) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < runs; ++i) body(i);
  const auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::milli>(end - start).count() / runs;
}

}  // namespace

int main() {
  std::string root = (fs::temp_directory_path() / "driftleaf-bench-XXXXXX").string();
  // Replaces the trailing X characters in place, which is why root is a mutable string; from here
  // on it holds the real folder name.
  if (::mkdtemp(root.data()) == nullptr) return 1;
  ::setenv("XDG_DATA_HOME", (root + "/xdg").c_str(), 1);
  ::unsetenv("APPDATA");

  for (size_t kib : {20, 200, 2000}) {
    // Roughly what the page stores: progress entries plus base64 thumbnails.
    const std::string content = "{\"recents\":[{\"thumb\":\"" + std::string(kib * 1024, 'A') + "\"}]}";
    // An untimed save first: it creates the data folder and file, so the timed saves all replace
    // an existing file and skip the first save's folder sync.
    driftleaf::save_data(content);
    const double save = mean_ms(20, [&](int) { driftleaf::save_data(content); });
    const double load = mean_ms(20, [&](int) { driftleaf::load_data(); });
    std::printf("data file %5zu KiB: save_data %7.2f ms  load_data %6.2f ms\n", kib, save, load);
  }

  const std::string pdf = root + "/big.pdf";
  {
    // The inner scope closes the stream, which flushes it before the reads begin. The file is one
    // 1 MiB block written 64 times; the signature at its start is needed because reads refuse a
    // file that doesn't look like a PDF.
    std::ofstream out(pdf, std::ios::binary);
    std::string block(1 << 20, 'x');
    block.replace(0, 5, "%PDF-");
    for (int i = 0; i < 64; ++i) out.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
  driftleaf::LaunchPdf launch_pdf;
  const driftleaf::Dispatcher dispatcher(launch_pdf);
  // The offset moves on by one piece per run (0, 1, 2, 3 pieces), so no two runs ask for the same
  // range.
  const double chunk = mean_ms(4, [&](int i) {
    dispatcher.call("read_pdf_chunk", "{\"path\":\"" + pdf + "\",\"offset\":" +
                                          std::to_string(i * driftleaf::values::kReadPieceBytes) + ",\"len\":" + std::to_string(driftleaf::values::kReadPieceBytes) + "}");
  });
  std::printf("read_pdf_chunk 16 MiB (64 MiB file, warm cache): %.2f ms per chunk\n", chunk);

  // With an error code, a failed clean-up neither throws nor changes the exit status.
  std::error_code ignored;
  fs::remove_all(root, ignored);
  return 0;
}

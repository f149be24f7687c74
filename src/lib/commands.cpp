#include "lib/commands.h"

#include <glib.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <system_error>

#include "lib/data_file.h"
#include "lib/data_path.h"
#include "lib/error_texts.h"
#include "lib/launch_pdf.h"
#include "lib/os_error.h"
#include "lib/pdf_file.h"
#include "lib/pdf_read_grant.h"
#include "lib/pdf_signature.h"

namespace driftleaf {
namespace fs = std::filesystem;
namespace {

// Temporary data files this old are left-overs of a crash, not a save in progress.
constexpr std::chrono::seconds kStaleTempAge{600};

// True when nothing is at `path` (links followed), so there is nothing to read.
bool absent(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

}  // namespace

Outcome<std::string> load_data() {
  migrate_legacy_data();
  const auto resolved = data_file_path();
  // No data folder means no data: the page starts with an empty store.
  if (failure_of(resolved)) return std::string();
  const fs::path& path = std::get<fs::path>(resolved);
  remove_stale_temp_files(path, kStaleTempAge);
  if (absent(path)) return std::string();
  const auto read = read_whole_file(path.string());
  if (const Failure* failure = failure_of(read)) return *failure;
  const Bytes& bytes = std::get<Bytes>(read);
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // The page starts afresh from damaged data and saves over it; keep the old
  // bytes aside first, and when that fails keep the page from saving at all.
  if (const auto kept = keep_damaged_copy(path, text); failure_of(kept)) return *failure_of(kept);
  if (!g_utf8_validate_len(text.data(), text.size(), nullptr)) return std::string();
  return std::string(text);
}

Outcome<Done> save_data(std::string_view content) {
  migrate_legacy_data();
  const auto resolved = data_file_path();
  if (const Failure* failure = failure_of(resolved)) return *failure;
  const fs::path& path = std::get<fs::path>(resolved);
  std::error_code ec;
  const bool created = fs::create_directories(path.parent_path(), ec);
  if (ec) return os_failure(ec.value());
  // A first save's new folder must survive a power cut along with the file.
  if (created) sync_folder(path.parent_path().parent_path());
  return replace_file_atomically(path, content);
}

Outcome<std::uint64_t> pdf_file_size(const std::string& path) {
  auto file = PdfFile::open(path);
  if (const Failure* failure = failure_of(file)) return *failure;
  return std::get<PdfFile>(file).size();
}

Outcome<PdfFile> open_pdf_for_reading(const std::string& path) {
  if (!looks_like_pdf(path)) return Failure{std::string(kNotAPdfFile)};
  auto file = PdfFile::open(path);
  // Gone since the test: to the page it is no PDF it may read.
  if (const Failure* failure = failure_of(file); failure && failure->text == kFileNotFound) {
    return Failure{std::string(kNotAPdfFile)};
  }
  return file;
}

Outcome<Bytes> read_pdf_bytes(const std::string& path) {
  auto file = open_pdf_for_reading(path);
  if (const Failure* failure = failure_of(file)) return *failure;
  return std::get<PdfFile>(file).read_all();
}

Outcome<Bytes> read_pdf_chunk(const std::string& path, std::uint64_t offset, std::uint64_t len) {
  const auto grant = grant_pdf_read(path, offset, len);
  if (const Failure* failure = failure_of(grant)) return *failure;
  return std::get<PdfReadGrant>(grant).file.read_range(offset, len);
}

std::optional<std::string> take_launch_pdf(LaunchPdf& launch_pdf) { return launch_pdf.take(); }

}  // namespace driftleaf

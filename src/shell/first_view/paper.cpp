#include "shell/first_view/paper.h"

#include <gio/gio.h>
#include <glib.h>

#include <filesystem>
#include <memory>
#include <utility>

#include "lib/data_path.h"

namespace driftleaf::shell {

std::string read_data_text() {
  const auto path = data_file_path();
  if (failure_of(path)) return "";
  g_autofree char* text = nullptr;
  gsize length = 0;
  // No data file yet (or none readable): the reader's defaults apply.
  if (!g_file_get_contents(std::get<std::filesystem::path>(path).c_str(), &text, &length, nullptr)) return "";
  return std::string(text, length);
}

namespace {

struct DataTextRead {
  void (*done)(std::string text, void* data);
  void* data;
};

void read_in_thread(GTask* task, gpointer, gpointer, GCancellable*) {
  // The text is what the set-up step will find: a legacy file copied first.
  migrate_legacy_data();
  g_task_return_pointer(task, new std::string(read_data_text()), [](gpointer p) { delete static_cast<std::string*>(p); });
}

void on_read(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<DataTextRead> read(static_cast<DataTextRead*>(data));
  std::unique_ptr<std::string> text(static_cast<std::string*>(g_task_propagate_pointer(G_TASK(result), nullptr)));
  read->done(text ? std::move(*text) : std::string(), read->data);
}

}  // namespace

void read_data_text_async(void (*done)(std::string text, void* data), void* data) {
  GTask* task = g_task_new(nullptr, nullptr, on_read, new DataTextRead{done, data});
  g_task_run_in_thread(task, read_in_thread);
  g_object_unref(task);
}

}  // namespace driftleaf::shell

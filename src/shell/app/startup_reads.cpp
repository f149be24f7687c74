/*
 * Moves the first launch's disk work to a GTask worker thread and brings the outcome back to the
 * caller's main context. One Reads object carries the inputs, the callback and the result; the
 * worker fills it, and the main thread touches it again only in on_read.
 */
#include "shell/app/startup_reads.h"

#include <gio/gio.h>

#include <memory>
#include <utility>

#include "lib/setup_step.h"
#include "shell/first_view/paper.h"

namespace driftleaf::shell {

namespace {

struct Reads {
  std::vector<std::string> args;
  std::string cwd;
  // Borrowed, as is the grants pointer: both objects must outlive the task.
  LaunchPdf* launch_pdf;
  FileGrants* grants;
  std::function<void(StartupReads)> done;
  StartupReads result{Done{}, {}};
};

void read_in_thread(GTask*, gpointer, gpointer task_data, GCancellable*) {
  auto& reads = *static_cast<Reads*>(task_data);
  reads.result.setup = run_setup_step(reads.args, reads.cwd, *reads.launch_pdf, *reads.grants);
  // Read after the set-up step, so a legacy data file copied in is what the
  // first view sees.
  if (!failure_of(reads.result.setup)) reads.result.data_text = read_data_text();
}

void on_read(GObject*, GAsyncResult* result, gpointer) {
  auto& reads = *static_cast<Reads*>(g_task_get_task_data(G_TASK(result)));
  reads.done(std::move(reads.result));
}

}  // namespace

void run_startup_reads_async(std::vector<std::string> args_without_program, std::string cwd,
                             LaunchPdf& launch_pdf, FileGrants& grants,
                             std::function<void(StartupReads)> done) {
  auto* reads = new Reads{std::move(args_without_program), std::move(cwd), &launch_pdf, &grants, std::move(done)};
  GTask* task = g_task_new(nullptr, nullptr, on_read, nullptr);
  // The task owns the Reads and deletes it when finalized, after on_read has returned.
  g_task_set_task_data(task, reads, [](gpointer p) { delete static_cast<Reads*>(p); });
  g_task_run_in_thread(task, read_in_thread);
  // Drops only the creator's reference; the running task keeps itself alive until its callback is
  // done.
  g_object_unref(task);
}

}  // namespace driftleaf::shell

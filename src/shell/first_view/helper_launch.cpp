/*
 * Wraps the helper program in a bubblewrap command line and spawns it with the document as
 * descriptor 3, a socket as its input and a pipe on its output. The launcher owns the document and
 * the child's socket end once it has taken them, and closes them when it is freed. The host keeps
 * the other end only if the spawn succeeds.
 */
#include "shell/first_view/helper_launch.h"

#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "shell/webkit/webkit_compat.h"

namespace driftleaf::shell {

namespace {

constexpr const char* kHelperName = "driftleaf-first-view";
// Where the helper's program shows inside the sandbox.
constexpr const char* kHelperInside = "/app/driftleaf-first-view";
// Not passed on the command line, so the helper has to use the same number.
constexpr int kDocumentFd = 3;

std::vector<std::string> sandbox_argv(const std::string& helper, int page) {
  std::vector<std::string> argv = {compat::kBubblewrapPath, "--unshare-all", "--die-with-parent", "--new-session",
                                   "--ro-bind", "/usr", "/usr"};
  // The top-level folders a merged /usr links into it; older systems keep them apart.
  for (const char* top : {"/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32"}) {
    // With /bin linking to usr/bin this adds "--symlink usr/bin /bin"; a real folder is bound
    // instead, and a missing one is left out.
    if (g_file_test(top, G_FILE_TEST_IS_SYMLINK)) {
      g_autofree char* target = g_file_read_link(top, nullptr);
      if (target) argv.insert(argv.end(), {"--symlink", target, top});
    } else if (g_file_test(top, G_FILE_TEST_IS_DIR)) {
      argv.insert(argv.end(), {"--ro-bind", top, top});
    }
  }
  // The "-try" form skips a path this system lacks, where plain --ro-bind would fail the launch.
  for (const char* shared : {"/etc/ld.so.cache", "/etc/fonts", "/var/cache/fontconfig"}) {
    argv.insert(argv.end(), {"--ro-bind-try", shared, shared});
  }
  argv.insert(argv.end(), {"--ro-bind", helper, kHelperInside, "--chdir", "/", "--", kHelperInside,
                           std::to_string(page)});
  return argv;
}

}  // namespace

std::string first_view_helper_program() {
  g_autofree char* exe = g_file_read_link("/proc/self/exe", nullptr);
  if (!exe) return {};
  g_autofree char* bin_dir = g_path_get_dirname(exe);
  for (const char* relative : {".", DRIFTLEAF_FIRST_VIEW_HELPER_FROM_BIN}) {
    g_autofree char* program = g_build_filename(bin_dir, relative, kHelperName, nullptr);
    if (g_file_test(program, G_FILE_TEST_IS_EXECUTABLE)) return program;
  }
  return {};
}

GSubprocess* start_first_view_helper(int document_fd, int page, int* requests) {
  *requests = -1;
  const std::string helper = first_view_helper_program();
  int ends[2] = {-1, -1};
  // The socket pair comes last, so a failure here leaves only the document to close. Close-on-exec
  // keeps the host's end out of the helper, which would otherwise never see its input end.
  if (helper.empty() || !g_file_test(compat::kBubblewrapPath, G_FILE_TEST_IS_EXECUTABLE) ||
      socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    close(document_fd);
    return nullptr;
  }
  g_autoptr(GSubprocessLauncher) launcher = g_subprocess_launcher_new(
      static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDERR_SILENCE));
  const char* no_environment[] = {nullptr};
  g_subprocess_launcher_set_environ(launcher, const_cast<char**>(no_environment));
  g_subprocess_launcher_take_fd(launcher, document_fd, kDocumentFd);
  g_subprocess_launcher_take_stdin_fd(launcher, ends[1]);
  const auto args = sandbox_argv(helper, page);
  std::vector<const char*> argv;
  // These pointers borrow from `args`, which must stay unchanged until the spawn.
  for (const auto& arg : args) argv.push_back(arg.c_str());
  argv.push_back(nullptr);
  g_autoptr(GError) error = nullptr;  // no bubblewrap that runs: no native view, said nowhere else
  GSubprocess* process = g_subprocess_launcher_spawnv(launcher, argv.data(), &error);
  if (process) *requests = ends[0];
  else close(ends[0]);
  return process;
}

}  // namespace driftleaf::shell

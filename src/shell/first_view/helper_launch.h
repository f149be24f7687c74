// Starts the first-view helper (driftleaf-first-view) in a bubblewrap
// sandbox: new user, PID, network, IPC, UTS and cgroup namespaces, no home,
// only the read-only system folders it needs, ended with the host. The
// document goes in as an open descriptor; the helper opens nothing of the
// user's.
#pragma once

#include <gio/gio.h>

#include <string>

namespace driftleaf::shell {

// The helper's program: beside the binary (build tree) or in the installed
// library folder. Empty when neither holds it.
std::string first_view_helper_program();

// The helper, started for `document_fd` (taken: closed here in every case)
// at stored page `page`, with a pipe on its output. Its input is a socket
// whose other end goes into `requests` (the caller closes it; closing ends
// the helper): sent to with MSG_NOSIGNAL, a helper that has died costs the
// host no SIGPIPE. Null when bubblewrap or the helper is missing or cannot
// be started: then nothing draws the first view. Safe on any thread; does
// not wait for the helper.
GSubprocess* start_first_view_helper(int document_fd, int page, int* requests);

}  // namespace driftleaf::shell

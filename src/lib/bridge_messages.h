// The messages between the page's process (its web-process extension) and
// the host. The extension sends them only for the reader's own page in the
// main frame; the host answers each exactly once.
#pragma once

namespace driftleaf::bridge_messages {

// A host call: parameter "s", the JSON text {"cmd": name, "args": {...}}.
// Reply kCallOk with "s", the result as JSON text, or kCallError with "s",
// the error text.
inline constexpr const char* kCall = "host-call";
inline constexpr const char* kCallOk = "host-call-ok";
inline constexpr const char* kCallError = "host-call-error";

// A read the extension makes itself: parameter "s", read_pdf_chunk's JSON
// arguments. Reply kReadGranted with "(tt)", the offset and the number of
// bytes to read, and one descriptor open for reading; or kCallError with the
// error text.
inline constexpr const char* kRead = "read-pdf";
inline constexpr const char* kReadGranted = "read-pdf-granted";

}  // namespace driftleaf::bridge_messages

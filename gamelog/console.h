// Console seam: what the command-line tool needs of its process beyond the
// file layer. The desktop programs never call it.
#pragma once

#include <string_view>

namespace quillbox {

// Readies the process for console use; call once, before any output. A
// write that the system refuses or cuts short (a reader of the pipe gone,
// the file size limit reached, a full disk) then comes back to the caller
// as a failure or a short count instead of ending the process, and standard
// output and standard error take bytes unchanged, with no line-end
// translation.
void PrepareConsoleProcess();

// Writes `text` to standard error exactly as it stands, going on after
// short counts until all of it is out. Returns false when the system fails
// (standard error closed or missing); what was written stays written.
bool WriteStandardError(std::string_view text);

}  // namespace quillbox

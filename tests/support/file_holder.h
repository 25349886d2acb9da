// Runs hold_file in a process of its own, so that a test can hold a file the
// way another program would (a spreadsheet showing the report, say).
#pragma once

#include <string>

namespace quillbox::testing {

class FileHolder {
 public:
  enum class Mode { kReading, kWriting };

  // Starts hold_file on `name` and waits until it holds the file or gave up.
  FileHolder(const std::string& name, Mode mode);
  // Releases the file (closes the holder's standard input) and waits for it.
  ~FileHolder();
  FileHolder(const FileHolder&) = delete;
  FileHolder& operator=(const FileHolder&) = delete;

  // True when the holder has the file open.
  bool holding() const { return holding_; }
  // What the holder printed ("held", or "failed: " and its reason).
  const std::string& answer() const { return answer_; }
  // Lets go of the file now; waits until the holder has ended.
  void release();

 private:
  struct Process;
  Process* process_ = nullptr;
  bool holding_ = false;
  std::string answer_;
};

}  // namespace quillbox::testing

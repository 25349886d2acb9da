// hold_file: holds a file open through our own file layer so that tests can
// meet "another program has it". Usage: hold_file read|write NAME
// Prints "held" once the file is open (or "failed: REASON" and exits 1),
// then keeps it until its standard input closes.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "file_io.h"

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "read") != 0 && std::strcmp(argv[1], "write") != 0)) {
    std::fprintf(stderr, "usage: hold_file read|write NAME\n");
    return 2;
  }
  std::string reason;
  std::unique_ptr<quillbox::ReadableFile> reading;
  std::unique_ptr<quillbox::WritableFile> writing;
  if (std::strcmp(argv[1], "read") == 0) {
    reading = quillbox::OpenFileForReading(argv[2], reason);
  } else {
    writing = quillbox::OpenFileForWriting(argv[2], reason);
  }
  if (!reading && !writing) {
    std::printf("failed: %s\n", reason.c_str());
    return 1;
  }
  std::printf("held\n");
  std::fflush(stdout);
  while (std::fgetc(stdin) != EOF) {
  }
  return 0;
}

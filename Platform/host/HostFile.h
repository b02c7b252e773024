#ifndef HOSTFILE_H
#define HOSTFILE_H

// Reading the host's own files (settings, input scripts) whole.

#include <cstddef>
#include <string>

// The first `limit` bytes of the regular file `path` into `out`. A FIFO,
// a device or a folder in the file's place is refused without waiting on
// it (the file is opened without blocking and looked at before it is
// read). False, with `why` saying what is wrong ("cannot be read: ...",
// "is a FIFO", ...), when the file cannot be read.
bool HostReadFile(const char* path, std::size_t limit, std::string* out, std::string* why);

#endif

// Reading files of shared folders (the cache folder, temporary folders),
// where anyone may have planted something at a name: never through a link,
// never blocking on a FIFO or a device, only regular files, and never more
// than a bound.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace platform {

// A descriptor open for reading on the regular file at `path` (not a link);
// -1 otherwise. The caller closes it.
int OpenRegularFile(const std::string& path);
// True when OpenRegularFile would succeed.
bool CanOpenRegularFile(const std::string& path);

// At most `maxBytes` of the regular file from its start; `cut` (when given)
// tells whether more followed. Nothing when it cannot be opened or read.
std::optional<std::string> ReadRegularFile(const std::string& path, size_t maxBytes,
                                           bool* cut = nullptr);

// The whole regular file when it has at most `maxBytes`; false (and
// `bytes` empty) otherwise. `info` (when given) gets what fstat told of it.
bool ReadWholeRegularFile(const std::string& path, size_t maxBytes, std::string& bytes,
                          struct stat* info = nullptr);

// A stdio stream reading the regular file; null when it cannot be opened or
// is larger than `maxBytes`. The caller fcloses it.
std::FILE* OpenRegularFileStream(const std::string& path, size_t maxBytes);

} // namespace platform

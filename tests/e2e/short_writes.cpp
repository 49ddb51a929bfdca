// Loaded into the program under test with LD_PRELOAD by the end-to-end
// runner (harness "short_writes"): every write to a file whose path ends in
// the value of QUENDRAL_SHORT_WRITES (such as "/OUT.TXT") moves at most half
// of its bytes, as a pipe, a socket or a device may; the caller has to write
// the rest itself. Other descriptors are written as asked.
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace {

using WriteCall = ssize_t (*)(int, const void*, size_t);

bool NamesTheFile(int fd, const char* suffix) {
  char link[32];
  char path[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(link, path, sizeof path - 1);
  if (n <= 0) return false;
  path[n] = '\0';
  size_t len = strlen(suffix);
  return static_cast<size_t>(n) >= len && strcmp(path + n - len, suffix) == 0;
}

}  // namespace

extern "C" ssize_t write(int fd, const void* buf, size_t count) {
  static WriteCall real = reinterpret_cast<WriteCall>(dlsym(RTLD_NEXT, "write"));
  const char* suffix = getenv("QUENDRAL_SHORT_WRITES");
  if (suffix != nullptr && count > 1 && NamesTheFile(fd, suffix)) count /= 2;
  return real(fd, buf, count);
}

/* The floor of a quendral run: the very system calls that quendral makes for
 * one input and configuration (the opens, the read of the configuration, the
 * reads of the source a piece at a time and the size asked at every block,
 * the changes of directory around each block (by fchdir, to directories held
 * open), the writes of standard output and of the destination's gathered
 * pieces, the room reserved for the destination and given back), in the
 * same order and with the same sizes, and nothing between them: no scan, no
 * formatting, no copy.
 *
 *   replay CONFIG SOURCE DEST SRCDIR DESTDIR 9<SCHEDULE
 *
 * SCHEDULE (made beforehand by bench/replay_plan.py from a plain reference
 * scan of the source) is a list of 32-bit little-endian words: an operation
 * in the top 4 bits and a size in the rest; a write to standard output is
 * followed by a repeat count. The source's bytes are written where quendral
 * writes a block's output, and blanks where it writes its text.
 */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

enum {
  kOpText = 0,        /* write(1, size), repeated: next word */
  kOpConfig = 1,      /* open CONFIG, read size bytes, close */
  kOpOpenSource = 2,  /* open SOURCE for reading */
  kOpCreateDest = 3,  /* open DEST, or create it where there is none */
  kOpToSrcDir = 4,    /* chdir SRCDIR */
  kOpRead = 5,        /* read size bytes of SOURCE */
  kOpToDestDir = 6,   /* chdir DESTDIR */
  kOpWrite = 7,       /* write size bytes to DEST */
  kOpToStartDir = 8,  /* chdir back to where the run started */
  kOpSize = 9,        /* fstat SOURCE */
  kOpReserve = 10,    /* fallocate DEST, keeping its size: next word bytes */
  kOpUnreserve = 11,  /* fstat DEST, ftruncate it to its size */
};

/* As large as the largest read or write: a piece of the destination. */
static uint8_t block[1 << 20];
static uint8_t text[128];

static void fail(const char* what) {
  perror(what);
  exit(1);
}

int main(int argc, char** argv) {
  if (argc != 6) {
    fprintf(stderr, "usage: replay CONFIG SOURCE DEST SRCDIR DESTDIR 9<SCHEDULE\n");
    return 2;
  }
  struct stat st;
  if (fstat(9, &st) != 0) fail("schedule on descriptor 9");
  size_t words = (size_t)st.st_size / 4;
  const uint32_t* op = mmap(NULL, (size_t)st.st_size, PROT_READ, MAP_PRIVATE, 9, 0);
  if (op == MAP_FAILED) fail("schedule");
  memset(text, ' ', sizeof text);
  /* The directories are held open and made current with fchdir, as
   * quendral holds them: the start directory before anything else, the
   * source's and the destination's when the run first reaches them. */
  int startDir = open(".", O_RDONLY | O_CLOEXEC | O_PATH | O_DIRECTORY);
  if (startDir < 0) fail("start directory");
  int srcDir = -1;
  int destDir = -1;
  int src = -1;
  int dest = -1;
  for (size_t i = 0; i < words;) {
    uint32_t code = op[i] >> 28;
    uint32_t size = op[i] & 0x0FFFFFFF;
    ++i;
    switch (code) {
      case kOpText: {
        uint32_t count = op[i++];
        for (uint32_t k = 0; k < count; ++k) {
          if (write(1, text, size) != (ssize_t)size) fail("standard output");
        }
        break;
      }
      case kOpConfig: {
        int fd = open(argv[1], O_RDONLY | O_CLOEXEC);
        if (fd < 0 || read(fd, block, size) != (ssize_t)size) fail(argv[1]);
        close(fd);
        break;
      }
      case kOpOpenSource:
        srcDir = open(argv[4], O_RDONLY | O_CLOEXEC | O_PATH | O_DIRECTORY);
        if (srcDir < 0) fail(argv[4]);
        src = open(argv[2], O_RDONLY | O_CLOEXEC);
        if (src < 0) fail(argv[2]);
        break;
      case kOpCreateDest:
        /* As quendral opens it: the name opened without a change and then
         * cut to length 0 where there is a file, made where there is none. */
        dest = open(argv[3], O_WRONLY | O_CLOEXEC);
        if (dest >= 0 && ftruncate(dest, 0) != 0) fail(argv[3]);
        if (dest < 0) dest = open(argv[3], O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (dest < 0) fail(argv[3]);
        break;
      case kOpToSrcDir:
        if (fchdir(srcDir) != 0) fail(argv[4]);
        break;
      case kOpRead:
        /* A piece is asked whole; the last one gives what is left. */
        if (size > sizeof block || read(src, block, size) < 0) fail("source");
        break;
      case kOpToDestDir:
        if (destDir < 0) destDir = open(argv[5], O_RDONLY | O_CLOEXEC | O_PATH | O_DIRECTORY);
        if (destDir < 0 || fchdir(destDir) != 0) fail(argv[5]);
        break;
      case kOpWrite:
        if (write(dest, block, size) != (ssize_t)size) fail("destination");
        break;
      case kOpToStartDir:
        if (fchdir(startDir) != 0) fail("start directory");
        break;
      case kOpSize:
        if (fstat(src, &st) != 0) fail("source");
        break;
      case kOpReserve:
        if (fallocate(dest, FALLOC_FL_KEEP_SIZE, 0, (off_t)op[i++]) != 0) fail("reserve");
        break;
      case kOpUnreserve:
        if (fstat(dest, &st) != 0 || ftruncate(dest, st.st_size) != 0) fail("unreserve");
        break;
    }
  }
  return 0;
}

// An in-memory machine behind the platform interface, for unit tests and
// fuzz targets: standard output and the screen are recorded, files live in
// a map, and the end of the run comes back to the test instead of ending
// the process. Under AddressSanitizer the bytes of a block buffer past those
// the last block read delivered are unreadable, so a scan that reads beyond
// its block is reported.
#pragma once

#include <stdint.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"

struct TestMachine {
  // Standard output as the host would see it: buffered text, block writes
  // to handle 1 and console characters, in the order they arrived.
  std::string out;
  bool outIsDevice = false;
  // The byte count of every write request to handle 1, in order.
  std::vector<size_t> outWrites;
  // Bytes handle 1 still accepts; a write beyond them is short.
  size_t outRoom = static_cast<size_t>(-1);
  // The error line the run showed, and whether it showed one.
  std::string screen;
  bool shown = false;
  // The run's other lines on standard error, in the order the run set
  // them; and the reason the host gives for the failure of `failedCode`.
  std::vector<std::string> stdErr;
  uint16_t failedCode = 0;
  std::string failedWhy;
  int status = -1;  // exit status of the run, -1 while it goes on
  std::vector<std::string> args;
  std::map<std::string, std::string> env;
  std::map<std::string, std::string> files;  // name -> bytes, one flat directory
  std::map<std::string, uint16_t> dirCodes;  // code of a change to that path (default 0)
  std::vector<std::string> dirChanges;
  // The directories held by marks, by their number; what PlatformMarkDir
  // takes, and its code (0: it works).
  std::vector<std::string> marks;
  std::string currentDir = "C:\\START";
  uint16_t markCode = 0;
  // Files that read as streams: no size, read until they end.
  std::set<std::string> streams;
  int blocksLeft = 2;  // block buffers the machine can still give
};

extern TestMachine Machine;

void ResetMachine();
// A mark that stands for `path`: returning to it changes to that path.
DirMark MarkOf(const std::string& path);
// Runs `fn` until it returns (false) or the run ends through PlatformExit (true).
bool EndsRun(const std::function<void()>& fn);
// The screen's first row up to the last cell written.
std::string ScreenLine();

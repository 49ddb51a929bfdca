// RUNNER.EXE: runs a list of test cases under DOS, one program start each,
// and records for each its exit status and the top of the text screen.
//
//   RUNNER listfile
//
// The list holds one record a case, a line per item, each line "key value"
// (the value is the rest of the line, bytes as they are):
//
//   case NAME    begins a record; C:\OUT\NAME.OUT receives the program's
//                standard output and C:\OUT\NAME.RES the result
//   dir PATH     made current (drive included) before the program starts
//   exe PATH     the program, full name with extension
//   tail TEXT    the command tail: TEXT exactly, after one blank (at most
//                125 bytes); no tail line gives an empty tail
//   env N=V      one environment string; the program gets exactly these, in
//                this order (none: an empty environment)
//   console      optional: standard output is the console (CON) instead of
//                the .OUT file, so that text goes onto the screen
//   stdin N NAME optional: standard input is the file NAME of the case's
//                directory, standing at byte N (N below 65536), instead of
//                NUL
//   keep N       optional: before the program starts, all free memory but N
//                paragraphs is taken (and given back afterwards)
//   fault F:C    optional: the first call of INT 21h function F (hex) fails
//   fault F:C:K  as on a device failure with critical-error code C
//                (decimal), or the K-th such call; C = "break" raises
//                INT 23h in that call, as DOS does on Ctrl-C (faultint.S)
//   run          ends the record and runs the case
//
// Lines end in CR LF or LF; empty lines and lines starting with "#" are
// skipped. Standard input of the program is NUL, so a program that reads
// it gets end of file at once instead of waiting for a keyboard that is not
// there. The screen is put into text mode 03h (cleared) before each program
// starts, and all free memory is filled with CCh, so that a program that
// relies on memory it has not initialised (its .bss, a new block) does not
// get zeros by luck.
//
// Result file, one item a line, CR LF:
//
//   setup WHAT E    only when the case could not be set up (WHAT is chdir,
//                   create or list); nothing else follows
//   exec E          0, or the DOS error of the EXEC call
//   status S        exit status from 4Dh (only when exec is 0)
//   how H           termination type from 4Dh: 0 normal, 1 Ctrl-C,
//                   2 critical error, 3 resident (only when exec is 0)
//   fault A         only for a case with a fault: the program's INT 24h
//                   answer in AL (3 = fail), 0 after an INT 23h that
//                   returned, or "none" when the hook never fired or the
//                   INT 23h handler did not return
//   vectors V       given-back: when the program ended with 4Ch, INT 23h
//                   and 24h held what they held when it started; kept:
//                   they did not; unseen: it did not end with 4Ch
//   free P          only with keep: the paragraphs that were free before
//   mode M          video mode from the BIOS data area, hex
//   cursor C R      page 0 cursor column and row
//   screen TEXT     the 160 characters of rows 0 and 1, bytes outside
//                   20h..7Eh and "\" as \xHH
//   attr RUNS       their attributes as runs "AA*N", e.g. 07*160
//
// The runner writes one progress line a case to its own standard output
// and exits with the number of cases that could not be run (0 when all
// ran).

#include "dosio.h"
#include "runner_dos.h"
#include "textout.h"

extern "C" {
// Shared with the INT 21h hook in faultint.S.
uint8_t FaultArmed;
uint8_t FaultFunction;
uint8_t FaultCode;
uint16_t FaultOrdinal;
uint16_t FaultCount;
uint8_t FaultAnswer;
FarPtr FaultNextVector;
FarPtr ExitBreakVector;
FarPtr ExitCriticalVector;
uint8_t ExitSeen;
void FaultHook();
}

namespace {

constexpr uint8_t kBreakCode = 0xFF;  // FaultCode: raise INT 23h
constexpr uint16_t kLineCap = 300;
constexpr uint16_t kEnvCap = 2048;

struct Case {
  char name[16];
  char directory[128];
  char program[128];
  uint8_t tail[128];  // DOS form: count, bytes, CR
  uint16_t envLength;
  bool console;        // standard output is the console, not a file
  char stdinName[16];  // empty: standard input is NUL
  uint16_t stdinOffset;
  bool squeeze;
  uint16_t keepFree;
  bool fault;
  uint8_t faultFunction;
  uint8_t faultCode;
  uint16_t faultOrdinal;
  bool bad;  // a line of the record was malformed
};

// The environment block of the case: it begins at a paragraph, so that its
// segment is this program's segment plus its offset in paragraphs.
alignas(16) uint8_t Environment[kEnvCap];

// --- The list, read a line at a time ------------------------------------------

uint16_t ListHandle;
uint8_t ListBuf[512];
uint16_t ListPos = 0;
uint16_t ListLen = 0;
bool ListEnd = false;

// The next line without its end; false at the end of the list. A line
// longer than the buffer is cut.
bool NextLine(char* line, uint16_t& n) {
  n = 0;
  for (;;) {
    if (ListPos == ListLen) {
      if (ListEnd) return n != 0;
      uint16_t got = 0;
      DosRead(ListHandle, ListBuf, sizeof ListBuf, &got);
      ListPos = 0;
      ListLen = got;
      if (got == 0) {
        ListEnd = true;
        return n != 0;
      }
    }
    uint8_t b = ListBuf[ListPos++];
    if (b == '\n') {
      if (n != 0 && line[n - 1] == '\r') --n;
      line[n] = '\0';
      return true;
    }
    if (n < kLineCap) line[n++] = static_cast<char>(b);
    line[n] = '\0';
  }
}

bool IsKey(const char* line, uint16_t n, const char* key, const char*& value, uint16_t& vn) {
  uint16_t k = TextLength(key);
  if (n < k || (n > k && line[k] != ' ')) return false;
  for (uint16_t i = 0; i < k; ++i) {
    if (line[i] != key[i]) return false;
  }
  value = n > k ? line + k + 1 : line + k;
  vn = n > k ? static_cast<uint16_t>(n - k - 1) : 0;
  return true;
}

bool IsDigits(const char* s, uint16_t n) {
  if (n == 0) return false;
  for (uint16_t i = 0; i < n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
  }
  return true;
}

uint16_t ParseDec(const char* s, uint16_t n) {
  uint16_t v = 0;
  for (uint16_t i = 0; i < n; ++i) v = static_cast<uint16_t>(v * 10 + (s[i] - '0'));
  return v;
}

bool CopyField(char* out, uint16_t capacity, const char* s, uint16_t n) {
  if (n >= capacity) return false;
  for (uint16_t i = 0; i < n; ++i) out[i] = s[i];
  out[n] = '\0';
  return true;
}

// "3C:0", "40:2:3" or "3F:break": hex function, decimal code or "break",
// optional decimal ordinal.
bool ParseFault(const char* s, uint16_t n, Case& c) {
  uint16_t i = 0;
  uint16_t function = 0;
  for (; i < n && s[i] != ':'; ++i) {
    char d = static_cast<char>(s[i] | 0x20);
    if (d >= '0' && d <= '9') {
      function = static_cast<uint16_t>(function * 16 + (d - '0'));
    } else if (d >= 'a' && d <= 'f') {
      function = static_cast<uint16_t>(function * 16 + (d - 'a' + 10));
    } else {
      return false;
    }
  }
  if (i == 0 || i >= n || function > 0xFF) return false;
  uint16_t start = ++i;
  while (i < n && s[i] != ':') ++i;
  uint16_t codeLen = static_cast<uint16_t>(i - start);
  uint16_t code;
  if (codeLen == 5 && s[start] == 'b' && s[start + 1] == 'r' && s[start + 2] == 'e' &&
      s[start + 3] == 'a' && s[start + 4] == 'k') {
    code = kBreakCode;
  } else if (IsDigits(s + start, codeLen)) {
    code = ParseDec(s + start, codeLen);
    if (code >= kBreakCode) return false;
  } else {
    return false;
  }
  uint16_t ordinal = 1;
  if (i < n) {
    ++i;
    if (!IsDigits(s + i, static_cast<uint16_t>(n - i))) return false;
    ordinal = ParseDec(s + i, static_cast<uint16_t>(n - i));
  }
  if (ordinal == 0) return false;
  c.fault = true;
  c.faultFunction = static_cast<uint8_t>(function);
  c.faultCode = static_cast<uint8_t>(code);
  c.faultOrdinal = ordinal;
  return true;
}

void StartCase(Case& c, const char* name, uint16_t n) {
  c.bad = !CopyField(c.name, 9, name, n) || n == 0;
  c.directory[0] = '\0';
  c.program[0] = '\0';
  c.tail[0] = 0;
  c.tail[1] = '\r';
  c.envLength = 0;
  c.console = false;
  c.stdinName[0] = '\0';
  c.stdinOffset = 0;
  c.squeeze = false;
  c.keepFree = 0;
  c.fault = false;
}

// One "key value" line of a record.
void ParseItem(Case& c, const char* line, uint16_t n) {
  const char* v;
  uint16_t vn;
  if (IsKey(line, n, "dir", v, vn)) {
    if (!CopyField(c.directory, sizeof c.directory, v, vn)) c.bad = true;
  } else if (IsKey(line, n, "exe", v, vn)) {
    if (!CopyField(c.program, sizeof c.program, v, vn)) c.bad = true;
  } else if (IsKey(line, n, "tail", v, vn)) {
    // DOS puts a blank between the program's name and its tail.
    if (vn > 125) {
      c.bad = true;
      return;
    }
    c.tail[0] = static_cast<uint8_t>(vn + 1);
    c.tail[1] = ' ';
    for (uint16_t i = 0; i < vn; ++i) c.tail[2 + i] = static_cast<uint8_t>(v[i]);
    c.tail[2 + vn] = '\r';
  } else if (IsKey(line, n, "env", v, vn)) {
    // Room for this string's NUL and the closing empty string.
    if (vn == 0 || c.envLength + vn + 2 > kEnvCap) {
      c.bad = true;
      return;
    }
    for (uint16_t i = 0; i < vn; ++i) Environment[c.envLength++] = static_cast<uint8_t>(v[i]);
    Environment[c.envLength++] = 0;
  } else if (IsKey(line, n, "console", v, vn)) {
    c.console = true;
  } else if (IsKey(line, n, "stdin", v, vn)) {
    uint16_t digits = 0;
    while (digits < vn && v[digits] >= '0' && v[digits] <= '9') ++digits;
    if (digits == 0 || digits > 5 || digits + 1 >= vn ||
        !CopyField(c.stdinName, sizeof c.stdinName, v + digits + 1,
                   static_cast<uint16_t>(vn - digits - 1))) {
      c.bad = true;
      return;
    }
    c.stdinOffset = ParseDec(v, digits);
  } else if (IsKey(line, n, "keep", v, vn)) {
    if (!IsDigits(v, vn)) {
      c.bad = true;
      return;
    }
    c.squeeze = true;
    c.keepFree = ParseDec(v, vn);
  } else if (IsKey(line, n, "fault", v, vn)) {
    if (!ParseFault(v, vn, c)) c.bad = true;
  } else {
    c.bad = true;
  }
}

// C:\OUT\NAME plus the extension.
void OutName(const Case& c, const char* ext, char* out) {
  const char prefix[] = "C:\\OUT\\";
  uint16_t n = 0;
  for (uint16_t i = 0; prefix[i] != '\0'; ++i) out[n++] = prefix[i];
  for (uint16_t i = 0; c.name[i] != '\0'; ++i) out[n++] = c.name[i];
  for (uint16_t i = 0; ext[i] != '\0'; ++i) out[n++] = ext[i];
  out[n] = '\0';
}

// The drive named by "X:" is made current first; 3Bh only changes the
// directory of a drive.
DosError ChangeDir(const char* path) {
  if (path[0] != '\0' && path[1] == ':') {
    uint8_t letter = static_cast<uint8_t>(path[0] | 0x20);
    if (letter < 'a' || letter > 'z') return 15;
    DosSelectDrive(static_cast<uint8_t>(letter - 'a'));
    if (DosGetDrive() != letter - 'a') return 15;
    if (path[2] == '\0') return 0;
  }
  return DosChDir(path);
}

void PutScreen(uint16_t h) {
  uint8_t chars[160];
  for (uint8_t i = 0; i < 160; ++i) chars[i] = FarPeek8(TextScreenSegment, 2 * i);
  PutText(h, "screen ");
  PutEscaped(h, chars, sizeof chars);
  PutNewLine(h);

  PutText(h, "attr ");
  uint8_t i = 0;
  while (i < 160) {
    uint8_t a = FarPeek8(TextScreenSegment, static_cast<uint16_t>(2 * i + 1));
    uint8_t j = i;
    while (j < 160 && FarPeek8(TextScreenSegment, static_cast<uint16_t>(2 * j + 1)) == a) ++j;
    if (i != 0) PutText(h, " ");
    PutHex(h, a, 2);
    PutText(h, "*");
    PutDec(h, static_cast<uint16_t>(j - i));
    i = j;
  }
  PutNewLine(h);
}

bool SameVector(FarPtr a, FarPtr b) { return a.off == b.off && a.seg == b.seg; }

void WriteResult(const Case& c, DosError execError, uint16_t returnCode, uint16_t largest) {
  char name[32];
  OutName(c, ".RES", name);
  uint16_t h;
  if (DosCreate(name, 0, &h) != 0) {
    PutText(kDosStdOut, "    cannot create ");
    PutText(kDosStdOut, name);
    PutNewLine(kDosStdOut);
    return;
  }
  PutText(h, "exec ");
  PutDec(h, execError);
  PutNewLine(h);
  if (execError == 0) {
    PutText(h, "status ");
    PutDec(h, returnCode & 0xFF);
    PutNewLine(h);
    PutText(h, "how ");
    PutDec(h, returnCode >> 8);
    PutNewLine(h);
  }
  if (c.fault) {
    PutText(h, "fault ");
    if (FaultAnswer == 0xFF) {
      PutText(h, "none");
    } else {
      PutDec(h, FaultAnswer);
    }
    PutNewLine(h);
  }
  // What the program took over of INT 23h and 24h must be given back
  // before it ends: the vectors are then this runner's own again.
  PutText(h, "vectors ");
  if (ExitSeen == 0) {
    PutText(h, "unseen");
  } else if (SameVector(ExitBreakVector, DosGetVector(0x23)) &&
             SameVector(ExitCriticalVector, DosGetVector(0x24))) {
    PutText(h, "given-back");
  } else {
    PutText(h, "kept");
  }
  PutNewLine(h);
  if (c.squeeze) {
    PutText(h, "free ");
    PutDec(h, largest);
    PutNewLine(h);
  }
  // BIOS data area: 0040:0049 mode, 0040:0050 column and row of page 0.
  PutText(h, "mode ");
  PutHex(h, FarPeek8(0x40, 0x49), 2);
  PutNewLine(h);
  PutText(h, "cursor ");
  PutDec(h, FarPeek8(0x40, 0x50));
  PutText(h, " ");
  PutDec(h, FarPeek8(0x40, 0x51));
  PutNewLine(h);
  PutScreen(h);
  DosClose(h);
}

// Fills the largest free block with CCh and gives it back.
void PoisonFreeMemory() {
  uint16_t seg;
  uint16_t largest;
  DosAlloc(0xFFFF, &seg, &largest);
  if (largest == 0 || DosAlloc(largest, &seg, &largest) != 0) return;
  // 800h paragraphs (32 KiB) at a time, each from offset 0 of its segment.
  for (uint16_t done = 0; done < largest;) {
    uint16_t n = largest - done > 0x800 ? 0x800 : static_cast<uint16_t>(largest - done);
    FarFill(static_cast<uint16_t>(seg + done), 0, 0xCC, static_cast<uint16_t>(n << 4));
    done = static_cast<uint16_t>(done + n);
  }
  DosFree(seg);
}

// Result file of a case that could not be started.
void WriteSetupFailure(const Case& c, const char* step, DosError e) {
  PutText(kDosStdOut, "    setup ");
  PutText(kDosStdOut, step);
  PutText(kDosStdOut, " ");
  PutDec(kDosStdOut, e);
  PutNewLine(kDosStdOut);
  char name[32];
  OutName(c, ".RES", name);
  uint16_t h;
  if (DosCreate(name, 0, &h) != 0) return;
  PutText(h, "setup ");
  PutText(h, step);
  PutText(h, " ");
  PutDec(h, e);
  PutNewLine(h);
  DosClose(h);
}

// Runs one case; returns false when the program could not be started.
bool RunCase(Case& c) {
  PutText(kDosStdOut, "case ");
  PutText(kDosStdOut, c.name);
  PutNewLine(kDosStdOut);
  if (c.bad || c.program[0] == '\0') {
    WriteSetupFailure(c, "list", 0);
    return false;
  }

  // The environment block ends with an empty string; an empty environment
  // is that string alone, with a second NUL that DOS finds as its end.
  Environment[c.envLength] = 0;
  Environment[c.envLength + 1] = 0;
  uint16_t envSegment = static_cast<uint16_t>(NearSegment() + NearOffset(Environment) / 16);

  char outName[32];
  OutName(c, ".OUT", outName);
  uint16_t out;
  DosError e = c.console ? DosOpen("CON", kDosOpenWrite, &out) : DosCreate(outName, 0, &out);
  if (e != 0) {
    WriteSetupFailure(c, "create", e);
    return false;
  }
  e = ChangeDir(c.directory);
  if (e != 0) {
    DosClose(out);
    WriteSetupFailure(c, "chdir", e);
    return false;
  }
  uint16_t nul;
  if (c.stdinName[0] != '\0') {
    e = DosOpen(c.stdinName, kDosOpenRead, &nul);
    uint32_t at = 0;
    if (e == 0) e = DosSeek(nul, kDosSeekSet, c.stdinOffset, &at);
    if (e != 0) {
      DosClose(out);
      WriteSetupFailure(c, "stdin", e);
      return false;
    }
  } else {
    DosOpen("NUL", kDosOpenRead, &nul);
  }

  BiosSetVideoMode(0x03);

  // The saved handles are inherited by the program too, two more than the
  // usual five.
  uint16_t savedOut;
  uint16_t savedIn;
  DosDup(kDosStdOut, &savedOut);
  DosDup(kDosStdIn, &savedIn);
  DosForceDup(out, kDosStdOut);
  DosForceDup(nul, kDosStdIn);
  DosClose(out);
  DosClose(nul);

  PoisonFreeMemory();

  uint16_t squeezeBlock = 0;
  uint16_t largest = 0;
  if (c.squeeze) {
    uint16_t dummy;
    DosAlloc(0xFFFF, &dummy, &largest);
    if (largest > c.keepFree) {
      DosAlloc(static_cast<uint16_t>(largest - c.keepFree), &squeezeBlock, &dummy);
    }
  }

  // The hook stays in this program's memory, which the child cannot
  // free; it is taken out again before anything else runs.
  FaultArmed = c.fault ? 1 : 0;
  FaultFunction = c.faultFunction;
  FaultCode = c.faultCode;
  FaultOrdinal = c.faultOrdinal;
  FaultCount = 0;
  FaultAnswer = 0xFF;
  ExitSeen = 0;
  FaultNextVector = DosGetVector(0x21);
  DosSetVector(0x21, FarPtr{NearOffset(reinterpret_cast<const void*>(&FaultHook)), NearSegment()});
  DosError execError = DosExec(c.program, c.tail, envSegment);
  DosSetVector(0x21, FaultNextVector);
  uint16_t returnCode = execError == 0 ? DosGetReturnCode() : 0;

  if (squeezeBlock != 0) DosFree(squeezeBlock);
  DosForceDup(savedOut, kDosStdOut);
  DosForceDup(savedIn, kDosStdIn);
  DosClose(savedOut);
  DosClose(savedIn);

  PutText(kDosStdOut, "    exec ");
  PutDec(kDosStdOut, execError);
  if (execError == 0) {
    PutText(kDosStdOut, ", status ");
    PutDec(kDosStdOut, returnCode & 0xFF);
  }
  PutNewLine(kDosStdOut);

  WriteResult(c, execError, returnCode, largest);
  return execError == 0;
}

void OnBreak() {
  DosRestoreHandlers();
  DosExit(255);
}

}  // namespace

extern "C" int DosMain() {
  DosInstallHandlers(&OnBreak);

  uint8_t tail[127];
  uint8_t n = DosCommandTail(tail);
  char listName[128];
  uint8_t i = 0;
  while (i < n && tail[i] <= ' ') ++i;
  uint8_t k = 0;
  while (i < n && tail[i] > ' ') listName[k++] = static_cast<char>(tail[i++]);
  listName[k] = '\0';
  // Not inherited: the programs under test see only their usual handles.
  constexpr uint8_t kNoInherit = 0x80;
  if (k == 0 || DosOpen(listName, kDosOpenRead | kNoInherit, &ListHandle) != 0) {
    PutText(kDosStdOut, "RUNNER: cannot read the list file\r\n");
    DosRestoreHandlers();
    return 255;
  }

  static Case c;
  static char line[kLineCap + 1];
  bool inCase = false;
  uint16_t failed = 0;
  uint16_t len = 0;
  while (NextLine(line, len)) {
    if (len == 0 || line[0] == '#') continue;
    const char* v;
    uint16_t vn;
    if (IsKey(line, len, "case", v, vn)) {
      StartCase(c, v, vn);
      inCase = true;
    } else if (!inCase) {
      ++failed;
    } else if (IsKey(line, len, "run", v, vn)) {
      if (!RunCase(c)) ++failed;
      inCase = false;
    } else {
      ParseItem(c, line, len);
    }
  }
  DosClose(ListHandle);
  PutText(kDosStdOut, "RUNNER: done\r\n");
  DosRestoreHandlers();
  return failed > 254 ? 254 : failed;
}

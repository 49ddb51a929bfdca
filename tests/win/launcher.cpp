// LAUNCH.EXE: starts QUENDRAL.EXE once for each case of a list, inside one
// Wine process, so that every case gets exactly its own environment block,
// command line, start directory and standard handles.
//
// The list (see run_win_e2e.py) holds records of lines:
//   case TAG         results go to OUTDIR\TAG.OUT (standard output),
//                    TAG.ERR (standard error, the screen) and TAG.RES
//   out OUTDIR       where the results go (once, before the first case)
//   dir PATH         the start directory
//   exe PATH         the program
//   tail TEXT        the command line after the program's name; "<<short:NAME>>"
//                    in it becomes the short 8.3 name of the file NAME of the
//                    start directory
//   utf8             the tail is UTF-8: the case is started with the wide
//                    command line it spells (characters that the ANSI code
//                    page may lack)
//   env NAME=VALUE   one entry of the environment block, in this order
//   hold PATH        the launcher holds the file PATH open, sharing it with
//                    nobody, while the case runs
//   close N          standard handle N (0, 1 or 2) is not given: NULL
//   closedpipe       standard output is a pipe whose reading end is closed
//   onto PATH        standard output is the existing file PATH, opened for
//                    reading and writing and not cut
//   stdin PATH       standard input is a pipe that the launcher fills with
//                    the bytes of the file PATH and then closes
//   stdinat N PATH   standard input is the file PATH itself, standing at
//                    byte N
//   break MS         standard output is a pipe that the launcher leaves
//                    unread: MS milliseconds after the start it sends Ctrl-C
//                    to the processes of its console, itself excepted, and
//                    only then reads the pipe into TAG.OUT
//   inheritout       standard output is the launcher's own (the file that a
//                    Unix shell redirected for this session, as `> LOG`)
//   editing DIR      standard output is a pipe that the launcher reads into
//                    TAG.OUT until a new file ".quendral-*" appears in the
//                    folder DIR (an edit in place has begun and waits for
//                    the pipe); it then does the "act" lines, in their
//                    order, and reads the rest
//   act write PATH   opens the file PATH for writing and adds a line to it
//   act touch PATH   sets the last write time of the file PATH
//   act move FROM|TO renames the file FROM to TO
//   act second       starts the case a second time, standard output and
//                    error into TAG.OU2 and TAG.ER2, and lets it run for
//                    1.5 s before it reads on: the second edit of the same
//                    file meets the first one's lock
//   dacl PATH        the DACL of the file PATH, before the case and after it,
//                    and that of the new file where "editing" saw one
//   run              starts the case
// TAG.RES holds "status N", or "setup REASON" when the case could not be
// started. TAG.ACT holds a line for each "act" and "dacl": "write PATH
// refused N" or "write PATH done", "touch PATH done", "move FROM done" (or
// "... failed N"), "second status N", "dacl before|new|after SDDL"; and
// "unseen" where no new file appeared.
#include <windows.h>
// After windows.h.
#include <aclapi.h>
#include <sddl.h>

namespace {

constexpr DWORD kListCap = 1 << 20;
constexpr DWORD kTextCap = 32768;
constexpr int kActCap = 8;

char List[kListCap + 1];
char OutDir[MAX_PATH];

struct Case {
  char tag[16];
  char dir[MAX_PATH];
  char exe[MAX_PATH];
  char tail[kTextCap];
  char env[kTextCap];
  DWORD envLen;
  char stdinFile[MAX_PATH];
  char stdinAt[MAX_PATH];
  ULONGLONG stdinOffset;
  char onto[MAX_PATH];
  char hold[MAX_PATH];
  bool closed[3];
  bool closedPipe;
  bool utf8Tail;
  bool withBreak;
  DWORD breakAfter;
  bool inheritOut;
  char editing[MAX_PATH];
  char act[kActCap][2 * MAX_PATH];
  int acts;
  char dacl[MAX_PATH];
  char reason[512];
};
Case Current;

size_t Len(const char* z) { return __builtin_strlen(z); }

void Copy(char* dst, size_t cap, const char* src, size_t n) {
  if (n >= cap) n = cap - 1;
  __builtin_memcpy(dst, src, n);
  dst[n] = '\0';
}

void Append(char* dst, size_t cap, const char* src, size_t n) {
  size_t have = Len(dst);
  Copy(dst + have, cap - have, src, n);
}

void AppendZ(char* dst, size_t cap, const char* src) { Append(dst, cap, src, Len(src)); }

bool Begins(const char* line, size_t n, const char* word) {
  size_t w = Len(word);
  return n >= w && __builtin_memcmp(line, word, w) == 0;
}

void ResultPath(const char* ext, char* out) {
  out[0] = '\0';
  AppendZ(out, MAX_PATH, OutDir);
  AppendZ(out, MAX_PATH, "\\");
  AppendZ(out, MAX_PATH, Current.tag);
  AppendZ(out, MAX_PATH, ext);
}

void WriteResult(const char* text) {
  char path[MAX_PATH];
  ResultPath(".RES", path);
  HANDLE f =
      CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return;
  DWORD done = 0;
  WriteFile(f, text, static_cast<DWORD>(Len(text)), &done, nullptr);
  WriteFile(f, "\r\n", 2, &done, nullptr);
  CloseHandle(f);
}

// "<<short:NAME>>" becomes the short name of NAME in the start directory.
bool ExpandShortNames(char* tail) {
  static char out[kTextCap];
  out[0] = '\0';
  const char* p = tail;
  for (;;) {
    const char* at = __builtin_strstr(p, "<<short:");
    if (at == nullptr) break;
    const char* end = __builtin_strstr(at, ">>");
    if (end == nullptr) break;
    Append(out, kTextCap, p, at - p);
    char name[MAX_PATH];
    Copy(name, MAX_PATH, at + 8, end - (at + 8));
    char full[MAX_PATH] = "";
    AppendZ(full, MAX_PATH, Current.dir);
    AppendZ(full, MAX_PATH, "\\");
    AppendZ(full, MAX_PATH, name);
    char shortPath[MAX_PATH];
    DWORD n = GetShortPathNameA(full, shortPath, MAX_PATH);
    const char* last = shortPath;
    for (const char* q = shortPath; *q != '\0'; ++q) {
      if (*q == '\\') last = q + 1;
    }
    if (n == 0 || n >= MAX_PATH || lstrcmpiA(last, name) == 0) {
      Copy(Current.reason, sizeof Current.reason, "no short name for ", 18);
      AppendZ(Current.reason, sizeof Current.reason, name);
      return false;
    }
    AppendZ(out, kTextCap, last);
    p = end + 2;
  }
  AppendZ(out, kTextCap, p);
  Copy(tail, kTextCap, out, Len(out));
  return true;
}

// Copies everything `from` gives into `to`, up to its end.
void Pump(HANDLE from, HANDLE to) {
  static char chunk[4096];
  DWORD got = 0;
  DWORD done = 0;
  while (ReadFile(from, chunk, sizeof chunk, &got, nullptr) && got != 0) {
    WriteFile(to, chunk, got, &done, nullptr);
  }
}

HANDLE Inheritable(const char* path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
  return CreateFileA(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, disposition,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// TAG.ACT, what the set-ups of an edit did, a line at a time.
HANDLE ActFile = INVALID_HANDLE_VALUE;

void ActLine(const char* a, const char* b = "", const char* c = "") {
  if (ActFile == INVALID_HANDLE_VALUE) {
    char path[MAX_PATH];
    ResultPath(".ACT", path);
    ActFile =
        CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  const char* parts[] = {a, b, c, "\r\n"};
  DWORD done = 0;
  for (const char* z : parts) WriteFile(ActFile, z, static_cast<DWORD>(Len(z)), &done, nullptr);
}

void ActResult(const char* what, const char* path, BOOL ok) {
  char text[64];
  wsprintfA(text, " failed %lu", GetLastError());
  ActLine(what, path, ok ? " done" : text);
}

void LogDacl(const char* when, const char* path) {
  PSECURITY_DESCRIPTOR sd = nullptr;
  char* text = nullptr;
  DWORD got = GetNamedSecurityInfoA(path, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                    nullptr, nullptr, nullptr, &sd);
  if (got == ERROR_SUCCESS && ConvertSecurityDescriptorToStringSecurityDescriptorA(
                                  sd, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr)) {
    ActLine("dacl ", when, text);
    LocalFree(text);
  } else {
    ActLine("dacl ", when, " unreadable");
  }
  if (sd != nullptr) LocalFree(sd);
}

// The case's command line, and the second run of it that "act second"
// starts.
char CommandLine[kTextCap + MAX_PATH + 2];
HANDLE Second = nullptr;

void StartSecond() {
  char outPath[MAX_PATH];
  char errPath[MAX_PATH];
  ResultPath(".OU2", outPath);
  ResultPath(".ER2", errPath);
  HANDLE out = Inheritable(outPath, GENERIC_WRITE, CREATE_ALWAYS);
  HANDLE err = Inheritable(errPath, GENERIC_WRITE, CREATE_ALWAYS);
  HANDLE in = Inheritable("NUL", GENERIC_READ, OPEN_EXISTING);
  STARTUPINFOA si;
  __builtin_memset(&si, 0, sizeof si);
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = in;
  si.hStdOutput = out;
  si.hStdError = err;
  PROCESS_INFORMATION pi;
  if (CreateProcessA(Current.exe, CommandLine, nullptr, nullptr, TRUE, 0, Current.env, Current.dir,
                     &si, &pi)) {
    CloseHandle(pi.hThread);
    Second = pi.hProcess;
    Sleep(1500);
  } else {
    ActResult("second ", "start", FALSE);
  }
  CloseHandle(in);
  CloseHandle(out);
  CloseHandle(err);
}

void EndSecond() {
  if (Second == nullptr) return;
  DWORD status = 999;
  if (WaitForSingleObject(Second, 60000) != WAIT_OBJECT_0) {
    TerminateProcess(Second, 999);
    WaitForSingleObject(Second, INFINITE);
  } else {
    GetExitCodeProcess(Second, &status);
  }
  CloseHandle(Second);
  Second = nullptr;
  char text[32];
  wsprintfA(text, "%lu", status);
  ActLine("second status ", text);
}

// The set-ups of an edit that Current.act holds, once its new file is seen.
void DoActs() {
  for (int i = 0; i < Current.acts; ++i) {
    char* line = Current.act[i];
    if (Begins(line, Len(line), "write ")) {
      const char* path = line + 6;
      HANDLE f =
          CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (f == INVALID_HANDLE_VALUE) {
        char text[64];
        wsprintfA(text, " refused %lu", GetLastError());
        ActLine("write ", path, text);
        continue;
      }
      DWORD done = 0;
      SetFilePointer(f, 0, nullptr, FILE_END);
      WriteFile(f, "intruder\r\n", 10, &done, nullptr);
      CloseHandle(f);
      ActLine("write ", path, " done");
    } else if (Begins(line, Len(line), "touch ")) {
      const char* path = line + 6;
      HANDLE f = CreateFileA(path, FILE_WRITE_ATTRIBUTES,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
      // 1 January 2001, a time no file of the case has.
      FILETIME when = {0xC89DC000u, 0x01C07385u};
      BOOL ok = f != INVALID_HANDLE_VALUE && SetFileTime(f, nullptr, nullptr, &when);
      ActResult("touch ", path, ok);
      if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
    } else if (Begins(line, Len(line), "second")) {
      StartSecond();
    } else if (Begins(line, Len(line), "move ")) {
      char* to = __builtin_strchr(line, '|');
      if (to == nullptr) continue;
      *to++ = '\0';
      ActResult("move ", line + 5, MoveFileExA(line + 5, to, 0));
    }
  }
}

// The new file of an edit in place in Current.editing, by its name; "" while
// there is none.
bool NewFileSeen(char* name) {
  char pattern[MAX_PATH] = "";
  AppendZ(pattern, MAX_PATH, Current.editing);
  AppendZ(pattern, MAX_PATH, "\\.quendral-*");
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(pattern, &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  name[0] = '\0';
  AppendZ(name, MAX_PATH, Current.editing);
  AppendZ(name, MAX_PATH, "\\");
  AppendZ(name, MAX_PATH, found.cFileName);
  return true;
}

// Reads the pipe of an edit in small pieces until its new file appears, then
// does the set-ups and reads the rest: the program, held by the pipe, has
// not yet put the new file in place.
void PumpWhileEditing(HANDLE from, HANDLE to) {
  static char chunk[64];
  DWORD got = 0;
  DWORD done = 0;
  bool seen = false;
  char name[MAX_PATH];
  while (ReadFile(from, chunk, sizeof chunk, &got, nullptr) && got != 0) {
    WriteFile(to, chunk, got, &done, nullptr);
    if (!seen && NewFileSeen(name)) {
      seen = true;
      if (Current.dacl[0] != '\0') LogDacl("new ", name);
      DoActs();
    }
  }
  if (!seen) ActLine("unseen");
}

void RunCase() {
  if (!ExpandShortNames(Current.tail)) {
    char text[600] = "setup ";
    AppendZ(text, sizeof text, Current.reason);
    WriteResult(text);
    return;
  }
  char* commandLine = CommandLine;
  commandLine[0] = '\0';
  AppendZ(commandLine, sizeof CommandLine, Current.exe);
  AppendZ(commandLine, sizeof CommandLine, Current.tail);
  // The block ends with an empty entry; an empty block is two NULs.
  Current.env[Current.envLen] = '\0';
  Current.env[Current.envLen + 1] = '\0';

  char outPath[MAX_PATH];
  char errPath[MAX_PATH];
  ResultPath(".OUT", outPath);
  ResultPath(".ERR", errPath);
  HANDLE in = INVALID_HANDLE_VALUE;
  HANDLE feed = INVALID_HANDLE_VALUE;
  if (Current.stdinFile[0] != '\0') {
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    CreatePipe(&in, &feed, &sa, 0);
    SetHandleInformation(feed, HANDLE_FLAG_INHERIT, 0);
  } else if (Current.stdinAt[0] != '\0') {
    in = Inheritable(Current.stdinAt, GENERIC_READ, OPEN_EXISTING);
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(Current.stdinOffset);
    SetFilePointerEx(in, at, nullptr, FILE_BEGIN);
  } else {
    in = Inheritable("NUL", GENERIC_READ, OPEN_EXISTING);
  }
  HANDLE out = INVALID_HANDLE_VALUE;
  HANDLE pipe = INVALID_HANDLE_VALUE;
  if (Current.withBreak) {
    // A console for the control events, shared with the case.
    // (Wine gives a program started without a terminal a console that
    // carries no control events: it is swapped for a console of its own.)
    FreeConsole();
    AllocConsole();
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    CreatePipe(&pipe, &out, &sa, 1);
    SetHandleInformation(pipe, HANDLE_FLAG_INHERIT, 0);
  } else if (Current.editing[0] != '\0') {
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    CreatePipe(&pipe, &out, &sa, 1);
    SetHandleInformation(pipe, HANDLE_FLAG_INHERIT, 0);
  } else if (Current.inheritOut) {
    DuplicateHandle(GetCurrentProcess(), GetStdHandle(STD_OUTPUT_HANDLE), GetCurrentProcess(), &out,
                    0, TRUE, DUPLICATE_SAME_ACCESS);
  } else if (Current.closedPipe) {
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    HANDLE reader = INVALID_HANDLE_VALUE;
    CreatePipe(&reader, &out, &sa, 0);
    CloseHandle(reader);
  } else if (Current.onto[0] != '\0') {
    out = Inheritable(Current.onto, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
  } else {
    out = Inheritable(outPath, GENERIC_WRITE, CREATE_ALWAYS);
  }
  HANDLE err = Inheritable(errPath, GENERIC_WRITE, CREATE_ALWAYS);
  STARTUPINFOA si;
  __builtin_memset(&si, 0, sizeof si);
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = Current.closed[0] ? nullptr : in;
  si.hStdOutput = Current.closed[1] ? nullptr : out;
  si.hStdError = Current.closed[2] ? nullptr : err;
  ActFile = INVALID_HANDLE_VALUE;
  if (Current.dacl[0] != '\0') LogDacl("before ", Current.dacl);
  HANDLE held = INVALID_HANDLE_VALUE;
  if (Current.hold[0] != '\0') {
    held = CreateFileA(Current.hold, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
  }
  PROCESS_INFORMATION pi;
  BOOL started;
  if (Current.utf8Tail) {
    // The program's name and the directory in the ANSI code page, the tail
    // in UTF-8; the environment block stays ANSI.
    static wchar_t wideLine[kTextCap + MAX_PATH + 2];
    static wchar_t wideExe[MAX_PATH];
    static wchar_t wideDir[MAX_PATH];
    int n = MultiByteToWideChar(CP_ACP, 0, Current.exe, -1, wideLine, MAX_PATH);
    MultiByteToWideChar(CP_UTF8, 0, Current.tail, -1, wideLine + (n > 0 ? n - 1 : 0), kTextCap);
    MultiByteToWideChar(CP_ACP, 0, Current.exe, -1, wideExe, MAX_PATH);
    MultiByteToWideChar(CP_ACP, 0, Current.dir, -1, wideDir, MAX_PATH);
    STARTUPINFOW siw;
    __builtin_memset(&siw, 0, sizeof siw);
    siw.cb = sizeof siw;
    siw.dwFlags = si.dwFlags;
    siw.hStdInput = si.hStdInput;
    siw.hStdOutput = si.hStdOutput;
    siw.hStdError = si.hStdError;
    started = CreateProcessW(wideExe, wideLine, nullptr, nullptr, TRUE, 0, Current.env, wideDir,
                             &siw, &pi);
  } else {
    started = CreateProcessA(Current.exe, commandLine, nullptr, nullptr, TRUE, 0, Current.env,
                             Current.dir, &si, &pi);
  }
  CloseHandle(in);
  CloseHandle(out);
  CloseHandle(err);
  char text[64];
  if (!started) {
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    wsprintfA(text, "setup CreateProcess failed with %lu", GetLastError());
    WriteResult(text);
    return;
  }
  if (feed != INVALID_HANDLE_VALUE) {
    HANDLE file = CreateFileA(Current.stdinFile, GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    Pump(file, feed);
    CloseHandle(file);
    CloseHandle(feed);
  }
  if (Current.editing[0] != '\0') {
    HANDLE file = CreateFileA(outPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    PumpWhileEditing(pipe, file);
    CloseHandle(file);
    CloseHandle(pipe);
  }
  if (Current.withBreak) {
    // The launcher lets Ctrl-C pass; set only now, since a child inherits it.
    SetConsoleCtrlHandler(nullptr, TRUE);
    Sleep(Current.breakAfter);
    BOOL sent = GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    if (!sent) {
      wsprintfA(text, "setup GenerateConsoleCtrlEvent failed with %lu", GetLastError());
      TerminateProcess(pi.hProcess, 999);
      WriteResult(text);
      return;
    }
    HANDLE file = CreateFileA(outPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    Pump(pipe, file);
    CloseHandle(file);
    CloseHandle(pipe);
  }
  DWORD status = 0;
  EndSecond();
  if (WaitForSingleObject(pi.hProcess, 60000) != WAIT_OBJECT_0) {
    TerminateProcess(pi.hProcess, 999);
    WaitForSingleObject(pi.hProcess, INFINITE);
    WriteResult("setup did not end within 60 s");
  } else {
    GetExitCodeProcess(pi.hProcess, &status);
    wsprintfA(text, "status %lu", status);
    WriteResult(text);
  }
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
  if (Current.dacl[0] != '\0') LogDacl("after ", Current.dacl);
  if (ActFile != INVALID_HANDLE_VALUE) CloseHandle(ActFile);
  ActFile = INVALID_HANDLE_VALUE;
  if (Current.withBreak) {
    // The cases after this one start as the others: no console, Ctrl-C
    // handled.
    SetConsoleCtrlHandler(nullptr, FALSE);
    FreeConsole();
  }
}

void Line(const char* line, size_t n) {
  if (Begins(line, n, "case ")) {
    __builtin_memset(&Current, 0, sizeof Current);
    Copy(Current.tag, sizeof Current.tag, line + 5, n - 5);
  } else if (Begins(line, n, "out ")) {
    Copy(OutDir, sizeof OutDir, line + 4, n - 4);
  } else if (Begins(line, n, "dir ")) {
    Copy(Current.dir, sizeof Current.dir, line + 4, n - 4);
  } else if (Begins(line, n, "exe ")) {
    Copy(Current.exe, sizeof Current.exe, line + 4, n - 4);
  } else if (Begins(line, n, "tail ")) {
    // The tail keeps its leading blank: Windows separates the name so.
    Copy(Current.tail, sizeof Current.tail, line + 4, n - 4);
  } else if (Begins(line, n, "env ")) {
    size_t len = n - 4;
    if (Current.envLen + len + 2 < kTextCap) {
      __builtin_memcpy(Current.env + Current.envLen, line + 4, len);
      Current.envLen += static_cast<DWORD>(len);
      Current.env[Current.envLen++] = '\0';
    }
  } else if (Begins(line, n, "close ") && n == 7 && line[6] >= '0' && line[6] <= '2') {
    Current.closed[line[6] - '0'] = true;
  } else if (Begins(line, n, "utf8")) {
    Current.utf8Tail = true;
  } else if (Begins(line, n, "closedpipe")) {
    Current.closedPipe = true;
  } else if (Begins(line, n, "hold ")) {
    Copy(Current.hold, sizeof Current.hold, line + 5, n - 5);
  } else if (Begins(line, n, "onto ")) {
    Copy(Current.onto, sizeof Current.onto, line + 5, n - 5);
  } else if (Begins(line, n, "stdinat ")) {
    size_t i = 8;
    ULONGLONG at = 0;
    while (i < n && line[i] >= '0' && line[i] <= '9') {
      at = at * 10 + static_cast<ULONGLONG>(line[i++] - '0');
    }
    Current.stdinOffset = at;
    if (i < n) Copy(Current.stdinAt, sizeof Current.stdinAt, line + i + 1, n - i - 1);
  } else if (Begins(line, n, "stdin ")) {
    Copy(Current.stdinFile, sizeof Current.stdinFile, line + 6, n - 6);
  } else if (Begins(line, n, "break ")) {
    Current.withBreak = true;
    DWORD ms = 0;
    for (size_t i = 6; i < n; ++i) ms = ms * 10 + static_cast<DWORD>(line[i] - '0');
    Current.breakAfter = ms;
  } else if (Begins(line, n, "inheritout")) {
    Current.inheritOut = true;
  } else if (Begins(line, n, "editing ")) {
    Copy(Current.editing, sizeof Current.editing, line + 8, n - 8);
  } else if (Begins(line, n, "act ") && Current.acts < kActCap) {
    Copy(Current.act[Current.acts], sizeof Current.act[0], line + 4, n - 4);
    ++Current.acts;
  } else if (Begins(line, n, "dacl ")) {
    Copy(Current.dacl, sizeof Current.dacl, line + 5, n - 5);
  } else if (Begins(line, n, "run")) {
    RunCase();
  }
}

}  // namespace

int main() {
  // The list's name is the command line after the program's own name.
  const char* p = GetCommandLineA();
  if (*p == '"') {
    ++p;
    while (*p != '\0' && *p != '"') ++p;
    if (*p == '"') ++p;
  } else {
    while (*p != '\0' && *p != ' ') ++p;
  }
  while (*p == ' ') ++p;
  HANDLE f = CreateFileA(p, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return 2;
  DWORD got = 0;
  ReadFile(f, List, kListCap, &got, nullptr);
  CloseHandle(f);
  List[got] = '\0';
  // Records are lines ended by CR LF; a line may hold any other byte.
  char* line = List;
  for (DWORD i = 0; i + 1 < got; ++i) {
    if (List[i] == '\r' && List[i + 1] == '\n') {
      Line(line, static_cast<size_t>(List + i - line));
      line = List + i + 2;
      ++i;
    }
  }
  return 0;
}

// What the parts of the edit in place on Windows share: the state of the
// file being edited (the name walked, the folders held, the lock, the new
// file beside it) and the steps one part takes for another. The walk is in
// in_place_walk.cpp, the lock and the services of the contract in
// in_place.cpp, the new file and the replace in in_place_replace.cpp.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <windows.h>

#include "host_text.h"
#include "in_place_rules.h"
#include "platform/platform.h"

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The name being walked; once walked, the file's path in long form, its
// name from LeafAt on, and the identity the walk found there.
extern wchar_t Path[kWideCap];
extern size_t LeafAt;
extern FileId Leaf;
extern wchar_t Spliced[kWideCap];
// The folders on the way, held open without sharing deletion, so that none
// of them can be renamed or removed (and another put in its place) while
// the file is edited: at most one for each component of a path.
extern HANDLE Held[kWideCap / 2];
extern size_t HeldCount;
// The file being edited, open without write sharing and locked, and what
// was known of it then.
extern HANDLE Locked;
extern FileFacts Opened;
extern DWORD OpenedAttributes;
// The new file's name beside it, empty while none waits, and its identity.
extern wchar_t Pending[kWideCap];
extern FileId NewFile;
extern bool NewFileKnown;
// The name as the user gave it, for the warning.
extern HostStr Shown;

size_t Length(const wchar_t* p);
// `n` characters of `from`, NUL-terminated, into `to`.
void CopyPath(wchar_t* to, const wchar_t* from, size_t n);
// Lets go of the folders held, of the lock, of both.
void CloseHeld();
void CloseLock();
void Forget();
// What an open file's information tells of it.
FileFacts FactsOf(const BY_HANDLE_FILE_INFORMATION& info);

enum class Lookup : uint8_t { kFound, kAbsent, kUnknown };

// The identity of the file a name reaches, without following a link there.
Lookup IdAtName(const wchar_t* p, FileId& id);

// Walks Path from its root (in_place_walk.cpp): kFit with Path the file's
// path, LeafAt the start of its name and Leaf its identity.
InPlaceFit Walk(uint16_t& code);

// Text-file reading shared by every loader: the stack of line sources (files and
// in-memory line lists), the word splitter, keyword matching, upper-casing, the path
// rule and path splitting, and the block pool for temporary parse lists.
// Calls memory/ (DzAlloc, DzFree). Render thread only: nothing here is thread-safe.
#pragma once

#include <cstdio>

// Results: 1 on success (or a match), 0 on failure; the readers return the value read.

// --- line sources ----------------------------------------------------------------------------------
// Line-source kinds.
enum { DZ_SOURCE_NONE = 0, DZ_SOURCE_FILE = 1, DZ_SOURCE_LINES = 2 };
struct DzLineSource {
  DzLineSource* next;
  int kind;  // DZ_SOURCE_...
  int position;
  const char* const* lines;
  FILE* file;
};
// Pushes a DZ_SOURCE_NONE element; 1, or 0 (nothing pushed) when memory runs out.
int DzPushSource();
// Points the pushed element at a stream the caller opened and will close. No effect when
// nothing is pushed.
void DzSetSourceFile(FILE* file);
// Points the pushed element at a null-terminated list of lines the caller owns, from its
// first line. No effect when nothing is pushed.
void DzSetSourceLines(const char* const* lines);
// The next line into buffer (at most size - 1 characters, terminated); the buffer, or null
// at the end of the source. Stream lines keep their newline and a longer one comes in
// pieces; a longer list entry is cut. At the end of a list the buffer is emptied.
char* DzReadLine(char* buffer, int size);
// Frees the pushed element; the one below continues where it stopped.
// Kind of the top source: 0 none, 1 text stream (long lines come back in pieces), 2 list
// of lines (a long entry is cut).
int DzSourceKind();
void DzPopSource();

// --- words, keywords, paths ---------------------------------------------------------------------------
// Splits line in place into at most max words (words holds max + 1 pointers into line; the
// entry after the last word is null). Trailing non-printable characters are dropped.
void DzSplitWords(int* count, char** words, int max, char* line);
// The word at *cursor (terminated in place, quotes removed), the cursor moved to the next
// word; null at the end of the line.
char* DzNextWord(char** cursor);
// 1 and the index of the first table entry the word begins with (case-sensitive), or 0
// with index 0. The table ends with a null pointer.
int DzMatchKeyword(int* index, const char* word, const char* const* table);
// 'a'..'z' become capitals; nothing else changes.
void DzUpperCase(char* text);
// Destination must hold at least as many bytes as the source (the buffers are 256); exactly
// strlen(source) + 1 bytes are written. Source and destination may be the same buffer.
void DzNormalizePath(char* destination, const char* source);
// Directory (separator included) and name of the first 255 characters of path. directory
// and name must each hold 256 bytes. Always 1.
int DzSplitPath(char* directory, char* name, const char* path);

// --- block pool ----------------------------------------------------------------------------------------------
// Memory from the pool is not cleared and lives until DzPoolFreeAll. Requests are rounded
// up to a multiple of 8 bytes, so addresses keep pointer and double alignment.
enum { DZ_POOL_BLOCKS = 128, DZ_POOL_BLOCK_SIZE = 0x20000 };
// Starts a pool with one block; the block, or null if it could not be had (the first
// request then opens a block).
void* DzPoolInit();
void DzPoolFreeAll();
// count * size bytes, or null when count or size is negative, the product is too large,
// the 128 blocks are used up or memory runs out.
void* DzPoolAlloc(int count, int size);
// As DzPoolAlloc, storing first the mark (current block and its used bytes) to release to.
void* DzPoolAllocMark(int* block, int* used, int count, int size);
// Returns to a mark: memory handed out after it is handed out again. An invalid mark is
// ignored.
void DzPoolRelease(int block, int used);

// Text-file reading shared by every loader: the stack of line sources (files and
// in-memory line lists), the word splitter, keyword matching, upper-casing, the path
// rule and path splitting, and the block pool for temporary parse lists.
// Calls memory/ (DzAlloc, DzFree) and the platform seam (opening files). Render thread
// only: nothing here is thread-safe.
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
  char directory[256];  // of a file opened by DzOpenSource (separator included), else empty
  // Where reading stands, for reports: the file's path (for a list of lines, the file the
  // lines came from, or empty), the number of the physical line read last (from 1; 0 before
  // the first), and whether that line's rest is still to come (a stream's long line).
  char name[256];
  int line;
  int midLine;
  long long consumed;  // characters a stream has handed out (no seeking, which text mode spoils)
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
// Opens the named file (path rule applied) for text reading and pushes it as the line
// source: the stream, or null with nothing pushed (and a load failure recorded) when the
// name is 256 characters or longer, the file cannot be opened or memory runs out.
FILE* DzOpenSource(const char* name);
// The directory of the innermost source on the stack that DzOpenSource opened, into
// directory (256 bytes); empty when there is none. Text that a file carries inline (a
// package read as a list of lines) names its files relative to this directory.
void DzSourceDirectory(char* directory);
// Pushes a source reading the null-terminated list of lines from its first line: 1, or 0
// with nothing pushed when memory runs out.
int DzPushSourceLines(const char* const* lines);
// The place the top source has reached: its name (empty for a list of unknown origin) into
// name (256 bytes) and the number of the line read last, 0 before the first.
void DzSourcePlace(char* name, int* line);
// The next list of lines that DzSetSourceLines takes was read from the file name from line
// firstLine on (a package): its place is then that file's line. A null name forgets it.
void DzSetListOrigin(const char* name, int firstLine);
// The most lines the rest of the top source can hold: the characters left in a stream (a
// line takes one at least, its newline), or in a list counted as a file's text would be.
long DzSourceLinesLeft();
// Pops the source that DzOpenSource pushed and closes its stream.
void DzCloseSource(FILE* file);
// Kind of the top source: 0 none, 1 text stream (long lines come back in pieces), 2 list
// of lines (a long entry is cut).
int DzSourceKind();
// Frees the pushed element; the one below continues where it stopped.
void DzPopSource();

// A loader's parse of its record over the named file (DzOpenSource) or over a list of
// lines, the source pushed before and popped after: parse's result, or 0 when the record
// or the lines are null or the source cannot be had.
template <typename Record>
int DzParseFile(Record* record, const char* name, int (*parse)(Record*)) {
  if (!record) return 0;
  FILE* file = DzOpenSource(name);
  if (!file) return 0;
  const int result = parse(record);
  DzCloseSource(file);
  return result;
}
template <typename Record>
int DzParseLines(Record* record, const char* const* lines, int (*parse)(Record*)) {
  if (!record || !lines || !DzPushSourceLines(lines)) return 0;
  const int result = parse(record);
  DzPopSource();
  return result;
}

// --- load failures ----------------------------------------------------------------------------------
// Why a load failed, said where: a loader that fails records its reason with
// DzLoadFailure, which puts the place the top source has reached in front of it
// ("path:line: reason", or "line N: reason" for a list of unknown origin). Records collect,
// innermost first, until DzClearLoadFailures (at most 8; later ones are counted in a last
// line); the program shows them. DzLoadFailures is one record per line, each ending in a
// newline, or empty; DzFirstLoadFailure is the innermost record alone, or empty.
#if defined(__GNUC__) && !defined(_WIN32)
__attribute__((format(printf, 1, 2)))
#endif
void DzLoadFailure(const char* format, ...);
const char* DzLoadFailures();
const char* DzFirstLoadFailure();
void DzClearLoadFailures();

// --- words, keywords, paths ---------------------------------------------------------------------------
// Splits line in place into at most max words (words holds max + 1 pointers into line; the
// entry after the last word is null). Trailing non-printable characters are dropped.
void DzSplitWords(int* count, char** words, int max, char* line);
// Reads lines into line (size bytes) until one holds words and splits it as DzSplitWords
// does. 1, or 0 at the end of the source.
int DzReadWords(int* count, char** words, int max, char* line, int size);
// One statement of a text format: the next line that holds words, split in place. Size
// is the DzReadLine buffer, MaxWords the most words kept.
template <int Size, int MaxWords>
struct DzStatement {
  char text[Size];
  char* words[MaxWords + 1];
  int count;
  // False at the end of the source.
  bool Read() { return DzReadWords(&count, words, MaxWords, text, Size) == 1; }
  // Word i, or an empty word past the last (a number then reads as 0).
  const char* Word(int i) const { return i < count ? words[i] : ""; }
};
// The word at *cursor (terminated in place, quotes removed), the cursor moved to the next
// word; null at the end of the line.
char* DzNextWord(char** cursor);
// 1 and the index of the first table entry the word begins with (case-sensitive), or 0
// with index 0. The table ends with a null pointer.
int DzMatchKeyword(int* index, const char* word, const char* const* table);
// 'a'..'z' become capitals; nothing else changes.
void DzUpperCase(char* text);
// Numbers as the standard conversions read them: the leading number of the word, 0 when
// there is none. Integers saturate at the int range instead of overflowing.
int DzWordInt(const char* word);
double DzWordFloat(const char* word);
// A coordinate of a model, picture or terrain: 1 with the value, or 0 when the word reads
// as a number beyond +-1e9 (or not a number at all, as "nan" does). Larger values are no
// scene's, and their products overflow floats into infinities that no projection survives.
int DzWordCoordinate(float* out, const char* word);
// 1 when the whole word reads as a number that is not finite ("nan", "inf", "-inf",
// "1e999"): no statement takes such a number. A name that only begins with one ("nan.srf")
// is no number.
int DzWordNotFinite(const char* word);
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

// Splitting a text line into words in place, keyword matching by prefix, and upper-casing.
// Words are blank-separated; a double-quoted word may hold blanks (there is no escape).
// The splitter only writes terminators into the caller's line and never reads past its end.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "files/files.h"

static bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Printable ASCII only: anything else at the end of a line (newline, carriage return, tabs,
// bytes above 0x7E) is line-end debris, not part of the last word.
static bool IsPrintable(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return u >= 0x20 && u <= 0x7E;
}

char* DzNextWord(char** cursor) {
  if (!cursor || !*cursor || **cursor == '\0') return nullptr;
  char* c = *cursor;
  char* word;
  if (*c == '"') {
    word = c + 1;
    c = word;
    while (*c != '\0' && *c != '"') c++;  // an unclosed quote takes the rest of the line
  } else {
    word = c;
    while (*c != '\0' && !IsBlank(*c)) c++;
  }
  if (*c != '\0') *c++ = '\0';
  while (IsBlank(*c)) c++;
  *cursor = c;
  return word;
}

// words must hold max + 1 pointers; words past max stay unsplit in the line.
void DzSplitWords(int* count, char** words, int max, char* line) {
  int found = 0;
  if (line && words && max >= 0) {
    char* cursor = line;
    while (IsBlank(*cursor)) cursor++;
    size_t length = strlen(cursor);
    while (length > 0 && !IsPrintable(cursor[length - 1])) cursor[--length] = '\0';
    while (found < max) {
      char* word = DzNextWord(&cursor);
      if (!word) break;
      words[found++] = word;
    }
    words[found] = nullptr;
  }
  if (count) *count = found;
}

int DzReadWords(int* count, char** words, int max, char* line, int size) {
  for (;;) {
    if (!DzReadLine(line, size)) return 0;
    DzSplitWords(count, words, max, line);
    if (*count > 0) return 1;
  }
}

// The first keyword that the word begins with wins, so tables list a keyword before any
// shorter keyword that is a prefix of it. Case-sensitive.
int DzMatchKeyword(int* index, const char* word, const char* const* table) {
  if (word && table) {
    for (int i = 0; table[i]; i++) {
      if (strncmp(word, table[i], strlen(table[i])) == 0) {
        if (index) *index = i;
        return 1;
      }
    }
  }
  if (index) *index = 0;
  return 0;
}

void DzUpperCase(char* text) {
  if (!text) return;
  for (; *text; text++) {
    if (*text >= 'a' && *text <= 'z') *text = static_cast<char>(*text - 'a' + 'A');
  }
}

int DzWordInt(const char* word) {
  if (!word) return 0;
  long v = strtol(word, nullptr, 10);
  if (v > 2147483647L) return 2147483647;
  if (v < -2147483647L - 1) return -2147483647 - 1;
  return int(v);
}

double DzWordFloat(const char* word) { return word ? strtod(word, nullptr) : 0.0; }

int DzWordNotFinite(const char* word) {
  if (!word) return 0;
  char* end;
  const double value = strtod(word, &end);
  return end != word && *end == '\0' && !std::isfinite(value);
}

int DzWordCoordinate(float* out, const char* word) {
  const double limit = 1e9;
  double value = DzWordFloat(word);
  if (!(value >= -limit && value <= limit)) return 0;  // NaN fails too
  *out = float(value);
  return 1;
}

// File-name handling: the path rule every name goes through before it is opened (backslashes
// and stray colons become '/', network names stay as they are) and the split of a path into
// its directory and name. Neither touches the file system.
#include <cstring>

#include "files/files.h"

enum { PATH_COPY_MAX = 255 };  // characters of a path that DzSplitPath looks at

// Writes exactly strlen(source) + 1 bytes; source and destination may be the same buffer
// (or overlap), since the copy is a move and the rewrite works on the destination alone.
void DzNormalizePath(char* destination, const char* source) {
  if (!destination) return;
  if (!source) {
    destination[0] = '\0';
    return;
  }
  size_t length = strlen(source);
  if (destination != source) memmove(destination, source, length + 1);
  if (destination[0] == '\\' && destination[1] == '\\') return;
  for (size_t i = 0; i < length; i++) {
    // The colon at index 1 is the drive letter's: "C:" stays a drive.
    if (destination[i] == '\\' || (destination[i] == ':' && i != 1)) destination[i] = '/';
  }
}

// directory and name must each hold 256 bytes: only the first 255 characters of the path
// are looked at, so neither part can be longer. Both may alias the path.
int DzSplitPath(char* directory, char* name, const char* path) {
  char copy[PATH_COPY_MAX + 1];
  size_t length = 0;
  if (path) {
    while (length < PATH_COPY_MAX && path[length] != '\0') length++;
    memcpy(copy, path, length);
  }
  copy[length] = '\0';

  size_t start = (length >= 2 && copy[1] == ':') ? 2 : 0;
  size_t nameStart = start;
  for (size_t i = start; i < length; i++) {
    if (copy[i] == '/' || copy[i] == '\\' || copy[i] == ':') nameStart = i + 1;
  }
  if (directory) {
    memcpy(directory, copy, nameStart);
    directory[nameStart] = '\0';
  }
  if (name) memcpy(name, copy + nameStart, length - nameStart + 1);
  return 1;
}

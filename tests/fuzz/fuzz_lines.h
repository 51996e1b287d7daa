// Fuzzer input as a loader's line list: the bytes cut into lines at '\n', and the
// null-terminated array of pointers to them that the line-list loaders take.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct FuzzLines {
  std::vector<std::string> lines;
  std::vector<const char*> pointers;

  FuzzLines(const uint8_t* data, size_t size) {
    std::string line;
    for (size_t i = 0; i < size; i++) {
      if (data[i] == '\n') {
        lines.push_back(line);
        line.clear();
      } else {
        line.push_back(char(data[i]));
      }
    }
    if (!line.empty()) lines.push_back(line);
    for (const std::string& l : lines) pointers.push_back(l.c_str());
    pointers.push_back(nullptr);
  }
  const char* const* List() const { return pointers.data(); }
};

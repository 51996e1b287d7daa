// What the tests of written files need: fresh output folders and their listings, the
// whole file, and the VRML 1.0 reader of support.h (tokens split at blanks,
// commas, braces and brackets, which is all the capture's scenes need).
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/support.h"

namespace {

// Splits at space, tab, CR, LF and comma, and makes each brace or bracket a token of its own even
// when it touches a word, so "point [1,2 3]" gives point, [, 1, 2, 3, ]. Quotes and # comments get
// no special handling.
std::vector<std::string> Tokens(const std::string& text) {
  std::vector<std::string> tokens;
  std::string word;
  auto flush = [&] {
    if (!word.empty()) tokens.push_back(word);
    word.clear();
  };
  for (char c : text) {
    if (c == ' ' || c == '\n' || c == '\t' || c == ',' || c == '\r') {
      flush();
    } else if (c == '{' || c == '}' || c == '[' || c == ']') {
      flush();
      tokens.push_back(std::string(1, c));
    } else {
      word += c;
    }
  }
  flush();
  return tokens;
}

}  // namespace

// The parent folder is made first and any failure, such as it already existing, is ignored.
// mkdtemp rewrites the six X's of pattern in place, so on success pattern holds the name of the
// new folder.
std::string MakeOutDir(const char* prefix) {
  mkdir(CONTRAIL_OUT_DIR, 0755);
  std::string pattern = std::string(CONTRAIL_OUT_DIR) + "/" + prefix + "_XXXXXX";
  return mkdtemp(pattern.data()) ? pattern : std::string();
}

// Names starting with '.' are skipped, which drops "." and "..". Sorting makes listings comparable
// whatever order readdir returns them in. A folder that cannot be opened gives an empty list.
std::vector<std::string> DirEntries(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') names.push_back(e->d_name);
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadFile(const std::string& path) {
  // Binary mode keeps CR LF and any other bytes exactly as written.
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Tokens after the header are checked in file order. Each index list is measured against the point
// or vector count last seen before it. For example, "point [0 0 0 1 0 0 0 1 0]" sets points to 3,
// so "coordIndex [0, 1, 2, -1]" passes while an index of 3 fails as "outside 0..2". A list that
// comes before any point list has limit 0.
std::string CheckVrml(const std::string& text, int* faceSets, int* lineSets) {
  const std::string header = "#VRML V1.0 ascii\n";
  // The header must match exactly, including its single trailing newline.
  if (text.compare(0, header.size(), header) != 0) return "no VRML 1.0 header";
  const std::vector<std::string> tokens = Tokens(text.substr(header.size()));
  std::string stack;  // open braces and brackets
  long points = 0, vectors = 0;
  int faces = 0, lines = 0;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const std::string& t = tokens[i];
    if (t == "{" || t == "[") {
      stack += t;
    } else if (t == "}" || t == "]") {
      if (stack.empty() || stack.back() != (t == "}" ? '{' : '[')) return "unbalanced " + t + " at token " + std::to_string(i);
      stack.pop_back();
    } else if (t == "IndexedFaceSet") {
      ++faces;
    } else if (t == "IndexedLineSet") {
      ++lines;
    } else if ((t == "point" || t == "vector") && i + 1 < tokens.size() && tokens[i + 1] == "[") {
      long numbers = 0;
      size_t j = i + 2;
      for (; j < tokens.size() && tokens[j] != "]"; ++j) ++numbers;
      // Each point or vector takes three numbers, so a count such as 8 is refused. A later list
      // replaces the count of an earlier one.
      if (numbers % 3 != 0) return t + " list of " + std::to_string(numbers) + " numbers";
      (t == "point" ? points : vectors) = numbers / 3;
    } else if ((t == "coordIndex" || t == "normalIndex") && i + 1 < tokens.size() && tokens[i + 1] == "[") {
      const long limit = t == "coordIndex" ? points : vectors;
      size_t j = i + 2;
      std::string last;
      for (; j < tokens.size() && tokens[j] != "]"; ++j) {
        // A token that is not a number reads as 0.
        const long index = strtol(tokens[j].c_str(), nullptr, 10);
        last = tokens[j];
        if (index != -1 && (index < 0 || index >= limit))
          return t + " " + tokens[j] + " outside 0.." + std::to_string(limit - 1);
      }
      // An empty list leaves last empty, so it fails here too.
      if (last != "-1") return t + " list not ended by -1";
    }
  }
  // Reports the opening characters still pending, for example "{{[".
  if (!stack.empty()) return "unclosed " + stack;
  // The counts are written only when the text passes every check.
  if (faceSets) *faceSets = faces;
  if (lineSets) *lineSets = lines;
  return "";
}

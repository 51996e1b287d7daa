// libFuzzer target for the Linux command line: the bytes are cut into arguments at NUL and
// newline bytes (the first line, when it begins with "env=", is XSCREENSAVER_WINDOW's
// value), and the parser reads them. It must return one of its three results, and an error
// must come with its one line of text. Seed corpus: tools/fuzz.sh writes a few real
// command lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "saver/options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> words = {"contrail"};
  std::string word;
  for (size_t i = 0; i <= size; i++) {
    if (i == size || data[i] == '\0' || data[i] == '\n') {
      words.push_back(word);
      word.clear();
    } else {
      word.push_back(char(data[i]));
    }
  }
  std::string env;
  bool hasEnv = words.size() > 1 && words[1].rfind("env=", 0) == 0;
  if (hasEnv) {
    env = words[1].substr(4);
    words.erase(words.begin() + 1);
  }
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  PfSaverOptions options;
  char error[512];
  error[0] = '\0';
  const PfParseResult result =
      PfParseSaverOptions(int(argv.size() - 1), argv.data(), hasEnv ? env.c_str() : nullptr, &options, error,
                          sizeof error);
  if (result != PF_PARSE_RUN && result != PF_PARSE_HELP && result != PF_PARSE_ERROR) abort();
  if (result == PF_PARSE_ERROR && (error[0] == '\0' || strchr(error, '\n'))) abort();
  return 0;
}

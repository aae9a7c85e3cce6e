// libFuzzer target: the command line on arbitrary argument lists (cmdline_harness.h).

#include <cstdio>
#include <cstdlib>

#include "cmdline_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (const char* problem = vinta::fuzz::RunCommandLineInput(data, size)) {
    std::fprintf(stderr, "command-line fuzzer: %s\n", problem);
    std::abort();
  }
  return 0;
}

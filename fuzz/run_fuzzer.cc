// libFuzzer target: a whole run in the process on arbitrary source bytes (run_harness.h).

#include <cstdio>
#include <cstdlib>

#include "run_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (const char* problem = vinta::fuzz::RunOneInput(data, size)) {
    std::fprintf(stderr, "run fuzzer: %s\n", problem);
    std::abort();
  }
  return 0;
}

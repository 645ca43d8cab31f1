// The check of the fuzz targets: an invariant that does not hold ends the run with a message, so
// libFuzzer keeps the input that broke it.
#ifndef XJ_FUZZ_FUZZ_CHECK_H_
#define XJ_FUZZ_FUZZ_CHECK_H_

#include <cstdio>
#include <cstdlib>

/// Aborts with the failed condition and its place when `condition` is false.
#define XJ_FUZZ_CHECK(condition)                                                             \
  do {                                                                                       \
    if (!(condition)) {                                                                      \
      std::fprintf(stderr, "%s:%d: invariant failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                          \
    }                                                                                        \
  } while (false)

#endif  // XJ_FUZZ_FUZZ_CHECK_H_

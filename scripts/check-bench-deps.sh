#!/bin/sh
# Checks what `make bench` needs beyond the build: Python 3 runs the comparison, Google Benchmark
# (libbenchmark-dev) the micro-benchmarks, strace counts system calls, iconv is the converter's
# peer. A missing Google Benchmark
# is installed with apt-get when running as root; otherwise, like a missing strace, it is named
# and the part of the benchmark that needs it is left out.
if ! command -v "${PYTHON:-python3}" >/dev/null 2>&1; then
  echo "make bench needs Python 3 (Debian package python3)" >&2
  exit 1
fi
have_benchmark() {
  for f in /usr/lib/x86_64-linux-gnu/cmake/benchmark/benchmarkConfig.cmake \
    /usr/lib/aarch64-linux-gnu/cmake/benchmark/benchmarkConfig.cmake \
    /usr/lib/cmake/benchmark/benchmarkConfig.cmake /usr/local/lib/cmake/benchmark/benchmarkConfig.cmake; do
    [ -e "$f" ] && return 0
  done
  return 1
}
if ! have_benchmark; then
  if [ "$(id -u)" = 0 ]; then
    echo "Installing libbenchmark-dev for the micro-benchmarks"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q && apt-get install -y -q libbenchmark-dev ||
      echo "libbenchmark-dev could not be installed: the micro-benchmarks are left out" >&2
  else
    echo "libbenchmark-dev is missing (sudo apt-get install -y libbenchmark-dev):" \
      "the micro-benchmarks are left out" >&2
  fi
fi
# The converter is timed against iconv (Debian package libc-bin, on every system).
if ! command -v iconv >/dev/null 2>&1; then
  echo "make bench needs iconv (Debian package libc-bin) to time the converter against" >&2
  exit 1
fi
if ! command -v strace >/dev/null 2>&1; then
  echo "strace is missing (sudo apt-get install -y strace): system calls are not counted" >&2
fi
exit 0

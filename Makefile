# Wraps CMake: `make run` builds and starts the program in examples/, `make test` checks the
# formatting, the layers, the documentation's links and that no test goes on after a skip, builds
# with warnings as errors and runs every test, once normally and once under AddressSanitizer and
# UndefinedBehaviorSanitizer, runs every fuzz target over its seed corpus and a short fuzzing run,
# and sums up the skipped tests with their reasons. `make fuzz` fuzzes each
# target for FUZZ_TIME seconds, or for FUZZ_RUNS executions shared among FUZZ_WORKERS processes
# (FUZZ_TARGETS: only those);
# `make hostile` runs the program on files of 50 MB and 1 GB. `make format` formats every source
# file. `make bench` builds in Release and runs the benchmarks (no test needs them).
# `make run`, `make install` and `make deb` build only the programs, and check only the packages
# that needs (`make deb` the package's tools too); `make test` and the rest check every test's.
# `make install` installs under PREFIX (/usr/local), below DESTDIR when given, never over a
# package's files, and `make uninstall` (with the same DESTDIR) removes those files again;
# `make deb` builds the Debian package xinjian_<version>_<arch>.deb in BUILD/package/. `make windows` cross-builds
# xinjian.exe and xinjian-convert.exe with mingw-w64 and packs them with the examples into
# WINDOWS_BUILD/xinjian-<version>-windows-x86_64.zip; `make test-windows` builds the tests for
# Windows too and runs them under wine (make test does, once wine is there).
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
BENCH_BUILD ?= build-bench
WINDOWS_BUILD ?= build-windows
PYTHON ?= python3
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Seconds of fuzzing per target: FUZZ_TIME for make fuzz, FUZZ_SMOKE_TIME for make test.
FUZZ_TIME ?= 60
FUZZ_SMOKE_TIME ?= 20
FUZZ_TARGETS ?=
# For make fuzz: FUZZ_RUNS executions per target in all (instead of FUZZ_TIME), shared among
# FUZZ_WORKERS processes.
FUZZ_RUNS ?= 0
FUZZ_WORKERS ?= 1
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all deps deps-build deps-package programs build run test test-plain test-asan test-fuzz fuzz fuzz-build hostile format-check layer-check \
  link-check skip-check format bench install uninstall deb clean windows test-windows

all: build

# The Debian packages each level needs (scripts/check-deps.sh): building the programs, the
# package too, and every test and check.
deps-build:
	@sh scripts/check-deps.sh build

deps-package:
	@sh scripts/check-deps.sh package

deps:
	@sh scripts/check-deps.sh test

# The programs, their manual pages and what is installed with them, without the tests.
programs: deps-build
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DXJ_WERROR=ON >/dev/null
	@cmake --build $(BUILD) --target programs -j $(JOBS)

# Everything, the tests too.
build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DXJ_WERROR=ON >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# The program shows GB2312 through a UTF-8 terminal; without a UTF-8 locale it runs in C.UTF-8.
run: programs
	@cd examples && if locale charmap 2>/dev/null | grep -qi 'utf-\?8'; then \
	  ../$(BUILD)/xinjian; else LC_ALL=C.UTF-8 ../$(BUILD)/xinjian; fi

test: format-check layer-check link-check skip-check test-windows test-plain test-asan test-fuzz
	@$(PYTHON) scripts/skipped-tests.py $(BUILD) $(ASAN_BUILD) $(WINDOWS_BUILD)

format-check: deps
	@sh scripts/check-format.sh

# The include graph of src/ against the layer table of DEVELOPERS.md.
layer-check: deps
	@python3 scripts/check-layers.py

# The relative links and anchors of the Markdown files: README.md, DEVELOPERS.md, docs/, man/.
link-check: deps
	@python3 scripts/check-links.py --self-test

# No test goes on after it skipped; the rule of the Windows tests' one retry and the sum of the
# skipped tests check themselves first.
skip-check: deps
	@$(PYTHON) scripts/check-skips.py --self-test
	@$(PYTHON) scripts/wine-retry.py --self-test
	@$(PYTHON) scripts/skipped-tests.py --self-test

format: deps
	@sh scripts/check-format.sh --fix

test-plain: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --output-junit "$$PWD/Testing/junit.xml"

test-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DXJ_SANITIZE=ON -DXJ_WERROR=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS) \
	  --output-junit "$$PWD/Testing/junit.xml"

# The fuzz targets, built with clang and libFuzzer in a build folder of their own.
fuzz-build: deps
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DXJ_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) --target fuzzers -j $(JOBS)

# The targets run side by side, as many at a time as there are jobs.
test-fuzz: fuzz-build
	RUNS=0 sh scripts/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SMOKE_TIME) $(JOBS) $(FUZZ_TARGETS)

fuzz: fuzz-build
	RUNS=$(FUZZ_RUNS) WORKERS=$(FUZZ_WORKERS) \
	  sh scripts/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_TIME) $(JOBS) $(FUZZ_TARGETS)

# Hostile inputs on real files made at run time: a master file of 50 MB, a data file of 1 GB.
hostile: build
	@cmake --build $(BUILD) --target hostile_files_tests -j $(JOBS)
	./$(BUILD)/src/host/hostile_files_tests

# xinjian against a Python peer and the floor, the scaling run, then the micro-benchmarks and
# xinjian-pdf's, and the Release xinjian-pdf itself on 1,000 plain and 1,000 bold pages.
bench: deps
	@PYTHON=$(PYTHON) sh scripts/check-bench-deps.sh
	@cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BENCH_BUILD) --target bench_programs -j $(JOBS)
	$(PYTHON) bench/run_bench.py --build $(BENCH_BUILD)
	@for b in $(BENCH_BUILD)/bench/*_benchmark $(BENCH_BUILD)/src/pdf/pdf_benchmark; do \
	  if [ -x "$$b" ]; then echo "$$b"; "$$b" || exit 1; fi; done
	@tmp=$$(mktemp -d) && $(BENCH_BUILD)/src/pdf/pdf_benchmark 1000 $$tmp/plain.prn $$tmp/bold.prn \
	  >/dev/null && for kind in plain bold; do \
	  printf 'xinjian-pdf --paper a4, 1,000 %s pages: ' $$kind; \
	  $(BENCH_BUILD)/bench/bench_measure $(BENCH_BUILD)/xinjian-pdf --quiet --paper a4 \
	  $$tmp/$$kind.prn $$tmp/$$kind.pdf && ls -l $$tmp/$$kind.pdf | awk '{print "  PDF: " $$5 " bytes"}'; \
	  done; rm -rf $$tmp

install: programs
	@PREFIX="$(PREFIX)" DESTDIR="$(DESTDIR)" sh scripts/install.sh $(BUILD)

uninstall:
	@DESTDIR="$(DESTDIR)" sh scripts/uninstall.sh $(BUILD)

deb: deps-package programs
	@cd $(BUILD) && cpack -G DEB >/dev/null
	@ls $(BUILD)/package/xinjian_*.deb

# Windows, cross-built with mingw-w64; the tests run under wine with a wineserver kept running.
windows: deps
	@cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DXJ_WERROR=ON >/dev/null
	@cmake --build $(WINDOWS_BUILD) --target windows_zip -j $(JOBS)
	@ls $(WINDOWS_BUILD)/xinjian-*-windows-x86_64.zip

test-windows: windows
	@sh scripts/test-windows.sh $(WINDOWS_BUILD) $(JOBS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(BENCH_BUILD) $(WINDOWS_BUILD)

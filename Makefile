# The two commands of the README: `make run` and `make test`. Both install what is missing,
# configure and build into build/.
BUILD_DIR ?= build
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
JOBS ?= $(shell nproc)

.PHONY: deps configure build run test test-build test-sanitize bench soak format clean fuzz

deps:
	@scripts/install-deps

configure: deps
	@if [ ! -f $(BUILD_DIR)/build.ninja ]; then \
	  cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS); fi

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	scripts/run-clock $(BUILD_DIR)/bin/tockwise

# The steps of each target run one after the other; the builds and ctest use the cores.
.NOTPARALLEL:

# Every test: the suite as the programs are built for use, then the same suite built with the
# sanitizers.
test: test-build test-sanitize

# The suite as the programs are built for use, alone: the quicker run while working.
# The tests run without the user's XDG_RUNTIME_DIR, so that their alarms never reach a service
# manager the developer's session runs; the tests that need one make their own.
test-build: build
	cd $(BUILD_DIR) && dbus-run-session -- env -u XDG_RUNTIME_DIR QT_QPA_PLATFORM=offscreen NO_FAKE_STAT=1 \
	  ctest --output-on-failure -j $(JOBS)

# The whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer, assertions on. The
# first finding stops the program that meets it; Qt's and the desktop libraries' own leaks are
# suppressed by name in scripts/lsan.supp. libfaketime comes before the ASan runtime in the
# preloaded libraries of the end-to-end tests, which ASan otherwise refuses.
SANITIZE_DIR ?= build-sanitize
SANITIZE_FLAGS ?= -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
  -DTOCKWISE_SANITIZE=ON -DTOCKWISE_BUILD_BENCH=OFF
SANITIZE_ENV = \
  ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:verify_asan_link_order=0 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

test-sanitize: deps
	@if [ ! -f $(SANITIZE_DIR)/build.ninja ]; then \
	  cmake -S . -B $(SANITIZE_DIR) -G Ninja $(SANITIZE_FLAGS); fi
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && dbus-run-session -- env -u XDG_RUNTIME_DIR QT_QPA_PLATFORM=offscreen NO_FAKE_STAT=1 $(SANITIZE_ENV) \
	  ctest --output-on-failure -j $(JOBS)

# The libFuzzer targets of fuzz/, built with clang and both sanitizers, each run FUZZ_RUNS inputs
# from its seeds in fuzz/corpus/<target>/. Inputs found on the way collect in
# $(FUZZ_DIR)/corpus/<target>/, a crashing one in $(FUZZ_DIR)/<target>-crash-*.
FUZZ_DIR ?= build-fuzz
FUZZ_RUNS ?= 1000000
FUZZ_FLAGS ?= -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DTOCKWISE_FUZZ=ON -DTOCKWISE_SANITIZE=ON \
  -DTOCKWISE_BUILD_TESTS=OFF -DTOCKWISE_BUILD_BENCH=OFF
FUZZERS ?= alarm_file_fuzzer private_profile_fuzzer alarm_block_fuzzer alarm_line_fuzzer \
  alarm_entry_fuzzer ical_import_fuzzer

fuzz: deps
	@if [ ! -f $(FUZZ_DIR)/build.ninja ]; then \
	  cmake -S . -B $(FUZZ_DIR) -G Ninja $(FUZZ_FLAGS); fi
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target tw_fuzzers
	@failed=; for f in $(FUZZERS); do \
	  echo "== $$f"; mkdir -p $(FUZZ_DIR)/corpus/$$f; \
	  $(SANITIZE_ENV) $(FUZZ_DIR)/bin/$$f -runs=$(FUZZ_RUNS) -print_final_stats=1 \
	    -artifact_prefix=$(FUZZ_DIR)/$$f- $(FUZZ_DIR)/corpus/$$f fuzz/corpus/$$f \
	    || failed="$$failed $$f"; \
	done; \
	if [ -n "$$failed" ]; then echo "fuzz: failed:$$failed" >&2; exit 1; fi

# Installs the programs, the help file, the sounds, the icon and the desktop entry under PREFIX;
# DESTDIR, when given, stages them there for a package.
PREFIX ?= /usr/local
.PHONY: install
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)" --strip

bench: build
	@for b in $(BUILD_DIR)/bin/bench_*; do echo "== $$b"; $$b || exit 1; done

# A whole faked day of the real clock with every notice answered (about 25 minutes); not a test.
soak: build
	$(BUILD_DIR)/bin/soak_day

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR)

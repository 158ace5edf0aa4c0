# The two commands of the README: `make run` and `make test`. Both install what is missing,
# configure and build into build/.
BUILD_DIR ?= build
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
JOBS ?= $(shell nproc)

.PHONY: deps configure build run test bench format clean test-sanitize

deps:
	@scripts/install-deps

configure: deps
	@if [ ! -f $(BUILD_DIR)/build.ninja ]; then \
	  cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS); fi

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	scripts/run-clock $(BUILD_DIR)/bin/tockwise

test: build
	cd $(BUILD_DIR) && dbus-run-session -- env QT_QPA_PLATFORM=offscreen \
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
	cd $(SANITIZE_DIR) && dbus-run-session -- env QT_QPA_PLATFORM=offscreen $(SANITIZE_ENV) \
	  ctest --output-on-failure -j $(JOBS)

# Installs the programs, the help file, the sounds, the icon and the desktop entry under PREFIX;
# DESTDIR, when given, stages them there for a package.
PREFIX ?= /usr/local
.PHONY: install
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)" --strip

bench: build
	@for b in $(BUILD_DIR)/bin/bench_*; do echo "== $$b"; $$b || exit 1; done

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD_DIR)

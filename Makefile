# The two commands of the README: `make run` and `make test`. Both install what is missing,
# configure and build into build/.
BUILD_DIR ?= build
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
JOBS ?= $(shell nproc)

.PHONY: deps configure build run test bench format clean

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

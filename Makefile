# The README's commands. Each installs what it needs (scripts/install-deps.sh) and builds first.
.PHONY: all deps build build-native build-native-asan build-mingw64 build-mingw32 run dist screenshots test fuzz bench clean

JOBS ?= $(shell nproc 2>/dev/null || echo 2)

all: build

deps:
	@scripts/install-deps.sh

build-native: deps
	@cmake --preset native >/dev/null
	@cmake --build --preset native -j $(JOBS)

build-native-asan: deps
	@cmake --preset native-asan >/dev/null
	@cmake --build --preset native-asan -j $(JOBS)

build-mingw64: deps
	@cmake --preset mingw64 >/dev/null
	@cmake --build --preset mingw64 -j $(JOBS)

build-mingw32: deps
	@cmake --preset mingw32 >/dev/null
	@cmake --build --preset mingw32 -j $(JOBS)

build: build-native build-native-asan build-mingw64 build-mingw32

# ARGS go to the program through the shell, so quotes group words: ARGS='/run "Архив всех баз"'.
run: build-mingw64
	@scripts/run.sh $(ARGS)

# The release archives dist/vedaris-<version>-x64.zip and -x86.zip; make test checks them.
dist: deps
	@JOBS=$(JOBS) scripts/dist.sh

# The pictures of the user guide (docs/img/*.png), made anew by the end-to-end suite.
screenshots: deps
	@JOBS=$(JOBS) scripts/screenshots.sh

test: build dist
	@scripts/test.sh

# libFuzzer targets with ASan and UBSan, built by clang; SECONDS per target (all run at once).
SECONDS ?= 20
fuzz:
	@scripts/fuzz.sh $(SECONDS)

# Benchmarks against references measured in the same run; RUNS per side (7 by default, at least 5).
RUNS ?= 7
bench:
	@bench/run.sh $(RUNS)

clean:
	rm -rf build dist

# Front door: `make run` starts CNFZAM10 in the package directory run/,
# `make test` builds (GCC with sanitizers, and Clang) and runs every test of
# both builds.
CMAKE_FLAGS := -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
JOBS ?= $(shell nproc)

.PHONY: all deps build run test test-build clang tsan bench fuzz deb format format-check clean

all: build

deps:
	@scripts/ensure-deps

build: deps
	@cmake -S . -B build $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ -DBUILD_TESTING=OFF >/dev/null
	@cmake --build build -j $(JOBS)

run: build
	@scripts/run-package run

test-build: deps
	@cmake -S . -B build-asan $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=g++ -DZAM_SANITIZE=ON >/dev/null
	@cmake --build build-asan -j $(JOBS)

clang: deps
	@cmake -S . -B build-clang $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	@cmake --build build-clang -j $(JOBS)

# The codec's threads under ThreadSanitizer: only the codec's test program is
# built, and only its tests that run threads are run.
TSAN_TESTS := ^(LzwParallel|LzwTeam)[.]
tsan: deps
	@cmake -S . -B build-tsan $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ -DZAM_SANITIZE_THREAD=ON >/dev/null
	@cmake --build build-tsan -j $(JOBS) --target test_codec

# No test may change the host clock: the suite runs without the right to set it.
NO_CLOCK := $(shell command -v setpriv >/dev/null 2>&1 && echo setpriv --bounding-set=-sys_time --inh-caps=-sys_time)
SANITIZER_ENV := ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

test: format-check test-build clang tsan
	@cd build-asan && $(SANITIZER_ENV) $(NO_CLOCK) ctest --output-on-failure -j $(JOBS) --timeout 600
	@cd build-clang && $(NO_CLOCK) ctest --output-on-failure -j $(JOBS) --timeout 600
	@cd build-tsan && TSAN_OPTIONS=halt_on_error=1 $(NO_CLOCK) ctest --output-on-failure -j $(JOBS) --timeout 600 -R '$(TSAN_TESTS)'

bench:
	@scripts/ensure-deps --bench
	@cmake -S . -B build $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ -DBUILD_TESTING=OFF -DZAM_BENCH=ON >/dev/null
	@cmake --build build -j $(JOBS)
	@scripts/run-benchmarks build

FUZZ_SECONDS ?= 60
fuzz: deps
	@cmake -S . -B build-fuzz $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DBUILD_TESTING=OFF -DZAM_FUZZ=ON >/dev/null
	@cmake --build build-fuzz -j $(JOBS)
	@scripts/run-fuzzers build-fuzz $(FUZZ_SECONDS)

# A Debian package (build-deb/zam2_*.deb) of the programs installed under /usr,
# built without the tests.
deb: deps
	@cmake -S . -B build-deb $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++ -DBUILD_TESTING=OFF -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
	@cmake --build build-deb -j $(JOBS)
	@cd build-deb && cpack -G DEB >/dev/null && ls -1 "$$PWD"/*.deb

# The sources in the checked-in .clang-format style: `make format` rewrites
# them, `make format-check` (part of `make test`) names the ones that are not.
format:
	@scripts/format-sources --fix

format-check: deps
	@scripts/format-sources --check

clean:
	rm -rf build build-asan build-clang build-tsan build-fuzz build-deb

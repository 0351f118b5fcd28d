# Front door: `make run` starts CNFZAM10 in the package directory run/,
# `make test` builds (GCC with sanitizers, and Clang) and runs every test.
CMAKE_FLAGS := -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
JOBS ?= $(shell nproc)

.PHONY: all deps build run test test-build clang bench fuzz clean

all: build

deps:
	@scripts/ensure-deps

build: deps
	@cmake -S . -B build $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ -DZAM_TESTS=OFF >/dev/null
	@cmake --build build -j $(JOBS)

run: build
	@scripts/run-package run

test-build: deps
	@cmake -S . -B build-asan $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=g++ -DZAM_SANITIZE=ON >/dev/null
	@cmake --build build-asan -j $(JOBS)

clang: deps
	@cmake -S . -B build-clang $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	@cmake --build build-clang -j $(JOBS)

# No test may change the host clock: the suite runs without the right to set it.
NO_CLOCK := $(shell command -v setpriv >/dev/null 2>&1 && echo setpriv --bounding-set=-sys_time --inh-caps=-sys_time)

test: test-build clang
	@cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		$(NO_CLOCK) ctest --output-on-failure -j $(JOBS) --timeout 600

bench:
	@scripts/ensure-deps --bench
	@cmake -S . -B build $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ -DZAM_TESTS=OFF -DZAM_BENCH=ON >/dev/null
	@cmake --build build -j $(JOBS)
	@scripts/run-benchmarks build

FUZZ_SECONDS ?= 60
fuzz: deps
	@cmake -S . -B build-fuzz $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DZAM_TESTS=OFF -DZAM_FUZZ=ON >/dev/null
	@cmake --build build-fuzz -j $(JOBS)
	@scripts/run-fuzzers build-fuzz $(FUZZ_SECONDS)

clean:
	rm -rf build build-asan build-clang build-fuzz

# The two commands of the README, and a few that help while developing.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test bench sanitize check check-format format check-headers check-layers clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@$(BUILD_DIR)/velmora $(ARGS)

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

bench: build
	@cmake --build $(BUILD_DIR) --target benchmarks -j $(JOBS)
	@for b in $(BUILD_DIR)/bench/*_bench; do [ -x "$$b" ] && "$$b" --benchmark_min_time=0.05 || exit 1; done

# The sanitizer build reuses the assets the normal build baked and runs the same tests.
SANITIZE_DIR ?= build-sanitize
sanitize: build
	@cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON \
		-DVELMORA_BUILD_BENCHMARKS=OFF -DVELMORA_DATA_ROOT_OVERRIDE=$(abspath $(BUILD_DIR)) >/dev/null
	@cmake --build $(SANITIZE_DIR) -j $(JOBS)
	@cd $(SANITIZE_DIR) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
		UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		LSAN_OPTIONS=suppressions=$(abspath scripts/lsan.supp) ctest --output-on-failure -j $(JOBS)

check-headers: configure
	@cmake --build $(BUILD_DIR) --target check_headers -j $(JOBS)

check-layers:
	@scripts/check-layers

check-format: deps
	@scripts/check-format

format: deps
	@scripts/check-format --fix

# Every gate CI runs after the tests.
check: check-layers check-format check-headers sanitize

clean:
	@rm -rf $(BUILD_DIR) $(SANITIZE_DIR)

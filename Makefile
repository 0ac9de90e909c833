# The two commands of the README, and a few that help while developing.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test bench sanitize test-android test-pc check check-format format check-headers \
	check-layers clean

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

# The phone and PC store editions, each in a build folder of its own, so that neither can rot. They reuse the
# assets the normal build baked, build only the game and the two suites that hold what the edition flags change,
# and run the system and edition detection and every test of the shell and the platform services (gate, login,
# store session and notices, rewarded ads), plus the HUD's ad button: the rest plays the same in every edition.
ANDROID_DIR ?= build-android
PC_DIR ?= build-pc
EDITION_TARGETS = velmora velmora_core_tests velmora_game_tests
EDITION_SUITES = OsInfo OpenUrl LaunchDetached AccessGate AccessState AdConsentDialog AntiAddictionActionRecord \
	DesktopAdSimulator SimulatedTapAdBridge StandInAdPlugin GameAudio HeadlessGameAudio GameShell GameTypography MobileStartMenu \
	StartMenu PcBridgeEventRecord PhoneLogin PlatformNoticeScreens RewardedAd RiverGameLoneScene RiverGameRewardedAds \
	RiverGate RiverPauseMenu RiverSounds SettingsStore TapTapPC TouchVolumeSlider Systems/PanelAdButton
empty :=
space := $(empty) $(empty)
EDITION_TESTS = ^($(subst $(space),|,$(strip $(EDITION_SUITES))))
define edition_test
	@cmake -S . -B $(1) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(2) -DVELMORA_BUILD_BENCHMARKS=OFF \
		-DVELMORA_DATA_ROOT_OVERRIDE=$(abspath $(BUILD_DIR)) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(1) -j $(JOBS) --target $(EDITION_TARGETS)
	@cd $(1) && ctest --output-on-failure -j $(JOBS) -R '$(EDITION_TESTS)'
endef

test-android: build
	$(call edition_test,$(ANDROID_DIR),-DVELMORA_ANDROID=ON)

test-pc: build
	$(call edition_test,$(PC_DIR),-DVELMORA_TAPTAP_PC=ON)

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
	@rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(ANDROID_DIR) $(PC_DIR)

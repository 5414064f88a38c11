# make run   - install what is missing, build (Release), start oxv+
# make test  - install what is missing, build, run the whole suite, then again
#              under AddressSanitizer + UndefinedBehaviorSanitizer
.PHONY: all setup build run test test-plain test-sanitize test-tsan test-slow bench fuzz clean

JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
CMAKE_FLAGS ?=

all: build

setup:
	@bash tools/setup-debian.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

build: setup $(BUILD)/build.ninja
	QT_QPA_PLATFORM=offscreen cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/oxv+

test-plain: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) -LE slow

$(ASAN_BUILD)/build.ninja:
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOXV_SANITIZE=ON $(CMAKE_FLAGS)

# The build lists the tests by running them, so the sanitizer settings apply to
# the build as well as to the run.
SANITIZER_ENV = QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

test-sanitize: setup $(ASAN_BUILD)/build.ninja
	$(SANITIZER_ENV) cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS) -LE slow

test: test-plain test-sanitize

test-slow: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -L slow

# The fuzzers of the file readers (clang, libFuzzer): FUZZ_SECONDS of fuzzing
# each, one after the other, from its kept seeds; inputs that fail land in
# $(FUZZ_BUILD)/artifacts/NAME-.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 120
FUZZ_TARGETS = project_file:seeds wave_file:wave-seeds recent_list:recent-seeds
# The fuzzers write each input to a file (the readers take files): a memory
# file system keeps that, and the recent list's synced saves, quick.
FUZZ_TMPDIR ?= $(shell test -d /dev/shm && echo /dev/shm || echo /tmp)
fuzz: setup
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOXV_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) --target $(foreach t,$(FUZZ_TARGETS),fuzz_$(word 1,$(subst :, ,$(t)))) -j $(JOBS)
	mkdir -p $(FUZZ_BUILD)/artifacts
	set -e; for t in $(FUZZ_TARGETS); do name=$${t%%:*}; seeds=$${t#*:}; \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$name; \
	  TMPDIR=$(FUZZ_TMPDIR) QT_QPA_PLATFORM=offscreen $(FUZZ_BUILD)/bin/fuzz_$$name -max_total_time=$(FUZZ_SECONDS) -max_len=8192 \
	    -artifact_prefix=$(FUZZ_BUILD)/artifacts/$$name- $(FUZZ_BUILD)/corpus/$$name tests/fuzz/$$seeds; \
	done

bench: build
	@for b in $(BUILD)/bin/bench_*; do [ -x "$$b" ] && QT_QPA_PLATFORM=offscreen "$$b" || true; done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)

# The player and production tests under ThreadSanitizer.
TSAN_BUILD ?= build-tsan
$(TSAN_BUILD)/build.ninja:
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOXV_TSAN=ON $(CMAKE_FLAGS)

test-tsan: setup $(TSAN_BUILD)/build.ninja
	QT_QPA_PLATFORM=offscreen cmake --build $(TSAN_BUILD) -j $(JOBS) --target test_preview test_production
	cd $(TSAN_BUILD) && QT_QPA_PLATFORM=offscreen TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$(CURDIR)/tests/tsan.supp \
	  ctest --output-on-failure -j $(JOBS) -LE slow -L 'test_preview|test_production'

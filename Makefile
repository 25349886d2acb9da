# Quillbox: every command a developer needs. `make test` and `make demo`
# install what is missing (Debian packages) before they build.
JOBS     ?= $(shell nproc)
BUILD    := build
WINBUILD := build-win
CMAKE_FLAGS ?= -DQUILLBOX_WERROR=ON

.PHONY: all bootstrap build build-linux build-win test test-linux test-win demo run bench fuzz clean
.PHONY: test-asan test-fuzz test-big-item test-fresh package package-win

all: build

bootstrap:
	@scripts/bootstrap.sh

# Each build folder is configured only once the bootstrap is done (also with
# make -j, which would otherwise start both at once).

$(BUILD)/build.ninja: | bootstrap
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

$(WINBUILD)/build.ninja: | bootstrap
	cmake -S . -B $(WINBUILD) -G Ninja $(CMAKE_FLAGS) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake

build-linux: bootstrap $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

build-win: bootstrap $(WINBUILD)/build.ninja
	cmake --build $(WINBUILD) -j $(JOBS)

build: build-linux build-win

test-linux: build-linux
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-win: build-win
	scripts/wine-env.sh ctest --test-dir $(WINBUILD) --output-on-failure -j $(JOBS)

test: test-linux test-win test-asan test-fuzz

# The unit and report tests again, built with AddressSanitizer and
# UndefinedBehaviorSanitizer (no Qt: the toolkit's own libraries are not
# instrumented).
ASANBUILD := build-asan
$(ASANBUILD)/build.ninja: | bootstrap
	cmake -S . -B $(ASANBUILD) -G Ninja $(CMAKE_FLAGS) -DQUILLBOX_SANITIZE=ON -DQUILLBOX_WITH_QT=OFF

test-asan: bootstrap $(ASANBUILD)/build.ninja
	cmake --build $(ASANBUILD) -j $(JOBS)
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ASAN_OPTIONS=strict_string_checks=1 \
	  ctest --test-dir $(ASANBUILD) --output-on-failure -j $(JOBS)

# The fuzzers (clang, libFuzzer, ASan and UBSan), side by side for
# FUZZ_SECONDS, each over a copy of the seed corpus: the game-log fuzzer's in
# build-fuzz/corpus, the threaded-reading fuzzer's in build-fuzz/parallel.
FUZZ_SECONDS ?= 60
FUZZBUILD := build-fuzz
$(FUZZBUILD)/build.ninja: | bootstrap
	cmake -S . -B $(FUZZBUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DQUILLBOX_FUZZ=ON -DQUILLBOX_WITH_QT=OFF

fuzz: bootstrap $(FUZZBUILD)/build.ninja
	cmake --build $(FUZZBUILD) --target fuzz_game_log fuzz_parallel_rows -j $(JOBS)
	tests/fuzz/run_fuzz.sh $(FUZZBUILD)/bin/fuzz_parallel_rows tests/fuzz/corpus \
	  $(FUZZBUILD)/parallel $(FUZZ_SECONDS) & parallel=$$!; \
	tests/fuzz/run_fuzz.sh $(FUZZBUILD)/bin/fuzz_game_log tests/fuzz/corpus \
	  $(FUZZBUILD) $(FUZZ_SECONDS); game_log=$$?; \
	wait $$parallel; exit $$(( game_log || $$? ))

test-fuzz: fuzz

# Opt-in, not part of `make test`: a 1 GB game log whose one unterminated
# quote makes the rest of the file one item; prints time and peak memory of
# each tool. Needs about 3 GB of free disk and a few GB of memory.
test-big-item: build-linux
	tests/fault/big_item.sh $(BUILD)/bin $(BUILD)/big-item

# The Debian package (build/package/quillbox_VERSION_ARCH.deb) and the
# Windows zip (build-win/package/quillbox-VERSION-win64.zip), made by CPack.
package: build-linux
	cpack --config $(BUILD)/CPackConfig.cmake -B $(BUILD)/package

package-win: build-win
	cpack --config $(WINBUILD)/CPackConfig.cmake -B $(WINBUILD)/package

# Opt-in, not part of `make test`: a new Debian 12 root made with debootstrap,
# the current commit cloned into it, and the README's commands run there as
# root; prints each exit status. Takes many minutes and a few GB under
# /var/tmp/quillbox-fresh.
test-fresh:
	scripts/test-fresh.sh

# The Linux desktop program; `make run PROGRAM=schedule_report` for the other.
PROGRAM ?= comeback_report
run: build-linux
	$(BUILD)/bin/$(PROGRAM)

# Both reports over the sample season with the command-line tool: each
# summary, then the first rows of each report (all of it in build/demo/).
# Builds quillbox alone, not the desktop programs or the tests.
SAMPLE ?= examples/GL2025.txt
demo: bootstrap $(BUILD)/build.ninja
	cmake --build $(BUILD) --target quillbox -j $(JOBS)
	@mkdir -p $(BUILD)/demo
	@for report in comeback schedule; do \
	  echo "== quillbox $$report -o $(BUILD)/demo/$$report.csv $(SAMPLE)"; \
	  $(BUILD)/bin/quillbox $$report -o $(BUILD)/demo/$$report.csv $(SAMPLE) || exit 1; \
	  echo "-- first rows of $(BUILD)/demo/$$report.csv:"; \
	  head -n 5 $(BUILD)/demo/$$report.csv; \
	  echo; \
	done

# Speed and memory of quillbox beside cat and cp on generated game logs of
# 1, 150 and 1,000 seasons; prints the table and writes bench/RESULTS.md.
bench: build-linux
	bench/run_bench.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(WINBUILD) build-*

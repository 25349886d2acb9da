# Quillbox: every command a developer needs. `make test` and `make demo`
# install what is missing (Debian packages) before they build.
JOBS     ?= $(shell nproc)
BUILD    := build
WINBUILD := build-win
CMAKE_FLAGS ?= -DQUILLBOX_WERROR=ON

.PHONY: all bootstrap build build-linux build-win test test-linux test-win demo run bench fuzz clean

all: build

bootstrap:
	@scripts/bootstrap.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

$(WINBUILD)/build.ninja:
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

test: test-linux test-win

# The Linux desktop program; `make run PROGRAM=schedule_report` for the other.
PROGRAM ?= comeback_report
run: build-linux
	$(BUILD)/bin/$(PROGRAM)

clean:
	rm -rf $(BUILD) $(WINBUILD) build-*

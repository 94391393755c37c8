# Set-up, build, run and test in one place. Every target first installs the
# Debian packages the project needs when they are missing.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all bootstrap configure build run test bench clean

all: build

bootstrap:
	@scripts/bootstrap.sh

$(BUILD)/build.ninja: | bootstrap
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

configure: bootstrap $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/mokumokubako

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: build
	$(BUILD)/bench/zu_bench

clean:
	rm -rf $(BUILD)

# Fuzzing: every fuzz/<name>_fuzz.cpp for FUZZ_SECONDS each; the figures go
# to build-fuzz/summary.md and the table of docs/reliability.md
# (FUZZ_DOC= leaves the document alone).
FUZZ_SECONDS ?= 60
FUZZ_DOC ?= docs/reliability.md
.PHONY: fuzz
fuzz: bootstrap
	FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_DOC=$(FUZZ_DOC) fuzz/run.sh

# Shorthands for the scripts at the top, for those who have make. The
# scripts install what is missing (make included) and need only a shell.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
export BUILD JOBS CMAKE_FLAGS

.PHONY: all bootstrap build run test bench clean

all: build

bootstrap:
	@scripts/bootstrap.sh

build: bootstrap
	@scripts/build.sh

run:
	./run.sh

test:
	./test.sh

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

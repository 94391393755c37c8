# Shorthands for the scripts at the top, for those who have make. The
# scripts install what is missing (make included) and need only a shell.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
export BUILD JOBS CMAKE_FLAGS

.PHONY: all bootstrap build run test bench clean showcase pictures docs package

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

# The showcase of every capability of the framework, and the docs' pictures.
showcase: build
	$(BUILD)/showcase/zushow

pictures:
	@scripts/pictures.sh

clean:
	rm -rf $(BUILD)

# The API reference from the public headers: $(BUILD)/docs/html/index.html.
docs: build
	cmake --build $(BUILD) --target docs

# The SDK's Debian package, in $(BUILD).
package: build
	cd $(BUILD) && cpack -G DEB

# Fuzzing: every fuzz/<name>_fuzz.cpp for FUZZ_SECONDS each; the figures go
# to build-fuzz/summary.md and the table of docs/reliability.md
# (FUZZ_DOC= leaves the document alone).
FUZZ_SECONDS ?= 60
FUZZ_DOC ?= docs/reliability.md
.PHONY: fuzz
fuzz: bootstrap
	FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_DOC=$(FUZZ_DOC) fuzz/run.sh

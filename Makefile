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

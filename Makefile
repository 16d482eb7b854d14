# The two commands: `make play` (plays the example playlist through the real DLL)
# and `make test` (builds every build and runs every test). Both install what they
# need first.
SHELL := /bin/bash
JOBS ?= $(shell nproc)
SECONDS ?= 600
FILES ?=
DIR ?=

NATIVE := build/native
SANITIZE := build/sanitize
WIN32 := build/win32

.PHONY: all setup native sanitize windows build test play fuzz bench clean

all: build

setup:
	@./scripts/setup

native: setup
	cmake -S . -B $(NATIVE) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(NATIVE) -j $(JOBS)

sanitize: setup
	CC=clang CXX=clang++ cmake -S . -B $(SANITIZE) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DORVELA_SANITIZE=ON -DORVELA_FUZZ=ON -DORVELA_BENCH=OFF >/dev/null
	cmake --build $(SANITIZE) -j $(JOBS)

windows: setup
	cmake -S . -B $(WIN32) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
	  -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(WIN32) -j $(JOBS)

build: native sanitize windows

test: build
	@./scripts/run-tests

play: windows
	@UNICODE="$(UNICODE)" ./scripts/play $(if $(DIR),"--dir=$(DIR)") $(FILES)

fuzz: sanitize
	@./scripts/fuzz $(SECONDS)

bench: native windows
	@./scripts/bench

# The release zip, dist/IN_Orvela-VERSION.zip, from the Windows build.
.PHONY: dist
dist: windows
	@./scripts/dist

clean:
	rm -rf build

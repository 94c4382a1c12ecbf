# Thin entry points; the work is in scripts/ and the CMake presets.
.PHONY: setup build run test bench

setup:
	scripts/setup

build: setup
	cmake --preset dev
	cmake --build --preset dev

run:
	scripts/run

test: build
	scripts/test-session ctest --preset dev

bench: setup
	scripts/bench

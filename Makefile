# The two set-up commands (play, test) and a few developer targets.
JOBS ?= $(shell nproc)

.PHONY: deps play test bench release dev fuzz clean

deps:
	@scripts/install-deps

release: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

dev: deps
	cmake --preset dev >/dev/null
	cmake --build --preset dev -j $(JOBS)

fuzz: deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	scripts/run-fuzzers build/fuzz

play: release
	scripts/play

test: dev fuzz
	ctest --preset dev -j $(JOBS)

bench: release
	scripts/run-benchmarks build/release

clean:
	rm -rf build

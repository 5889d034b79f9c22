# The two commands for a fresh machine: `make demo` and `make test`.
.PHONY: setup configure programs build test test-asan test-tsan demo bench fuzz clean

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake --preset default >/dev/null

# The three programs only (what the demo needs); `build` adds the tests and benchmarks.
programs: configure
	@cmake --build --preset default --target qrva-client qrva-devserver qrva-pack

build: configure
	@cmake --build --preset default

test: build
	@ctest --preset default

test-asan: setup
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan
	@ctest --preset asan

test-tsan: setup
	@cmake --preset tsan >/dev/null
	@cmake --build --preset tsan
	@ctest --preset tsan

demo: programs
	@bash scripts/demo.sh

bench: build
	@bash scripts/bench.sh

fuzz: setup
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz
	@bash scripts/fuzz.sh

clean:
	rm -rf build

# Thin wrapper around CMake: `make run`, `make test`, `make bench`.
JOBS ?= $(shell nproc)
DEMO := build/demo

.PHONY: run test bench bootstrap clean

bootstrap:
	@scripts/bootstrap

build/release/build.ninja: | bootstrap
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DWRENCHBAY_TESTS=OFF

build/debug/build.ninja: | bootstrap
	cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=Debug

# Builds the editor, lays out the demo garage and starts the editor in it.
run: build/release/build.ninja
	cmake --build build/release -j $(JOBS) --target wrenchbay make_demo_garage
	build/release/make_demo_garage $(DEMO)
	cd $(DEMO) && ../release/wrenchbay

test: build/debug/build.ninja
	cmake --build build/debug -j $(JOBS)
	cd build/debug && ctest --output-on-failure -j $(JOBS)

bench: | bootstrap
	cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DWRENCHBAY_TESTS=OFF -DWRENCHBAY_BENCH=ON
	cmake --build build/bench -j $(JOBS)
	@for b in build/bench/bench_*; do echo "== $$b"; $$b --benchmark_counters_tabular=true || exit 1; done

clean:
	rm -rf build

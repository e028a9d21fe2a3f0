# Thin wrapper around CMake: `make run`, `make test`, `make bench`, `make package`,
# `make windows`.
# Each target first installs the Debian packages it needs (scripts/bootstrap lists the sets);
# on a machine without make, scripts/make installs it and then runs the same targets.
JOBS ?= $(shell nproc)
DEMO := build/demo

.PHONY: run demo-reset test bench package clean bootstrap-run bootstrap-test bootstrap-bench \
	bootstrap-package windows windows-test bootstrap-windows

bootstrap-run bootstrap-test bootstrap-bench bootstrap-package bootstrap-windows:
	@scripts/bootstrap $(@:bootstrap-%=%)

build/release/build.ninja: | bootstrap-run
	cmake --preset release

build/debug/build.ninja: | bootstrap-test
	cmake --preset debug

# Builds the editor, lays out the demo garage where there is none yet (a garage from an
# earlier run, with the edits saved in it, is kept) and starts the editor in it.
run: build/release/build.ninja | bootstrap-run
	cmake --build build/release -j $(JOBS) --target wrenchbay make_demo_garage
	build/release/make_demo_garage $(DEMO)
	cd $(DEMO) && ../release/wrenchbay

# Writes the demo cars again with their first bytes; other files in the garage stay.
demo-reset: build/release/build.ninja | bootstrap-run
	cmake --build build/release -j $(JOBS) --target make_demo_garage
	build/release/make_demo_garage --reset $(DEMO)

test: build/debug/build.ninja | bootstrap-test
	cmake --build build/debug -j $(JOBS)
	cd build/debug && ctest --output-on-failure -j $(JOBS)

bench: | bootstrap-bench
	cmake --preset bench
	cmake --build build/bench -j $(JOBS)
	@for b in build/bench/bench_*; do echo "== $$b"; $$b --benchmark_counters_tabular=true || exit 1; done

# The Debian package: build/package/wrenchbay_VERSION_ARCH.deb, installed under /usr.
package: | bootstrap-package
	cmake --preset package
	cmake --build build/package -j $(JOBS)
	cd build/package && cpack -G DEB

# The Windows executable and its zip, cross-built with MinGW-w64:
# build/windows/wrenchbay-VERSION-windows-x86_64.zip.
windows: | bootstrap-windows
	cmake --preset windows
	cmake --build build/windows -j $(JOBS) --target windows-zip

# The Windows build's tests under Wine, and its outputs compared with the Linux build's.
windows-test: windows build/release/build.ninja | bootstrap-run
	cmake --build build/windows -j $(JOBS)
	cmake --build build/release -j $(JOBS) --target wrenchbay make_demo_garage
	JOBS=$(JOBS) scripts/windows-tests build/windows build/release

clean:
	rm -rf build

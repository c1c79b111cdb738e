# Everything a fresh Debian 12 machine needs, in two commands: `make run` and `make test`.
PRESET ?= default
JOBS ?= $(shell nproc)
BUILD_DIR = build/$(if $(filter default,$(PRESET)),release,$(PRESET))
ARGS ?=

.PHONY: run test build package configure deps format clean

# The demo: four virtual modules join the hub, so it can be tried without hardware.
run: build
	$(BUILD_DIR)/src/app/brellix --simulate 4 $(ARGS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# The Debian package: $(BUILD_DIR)/brellix_<version>_<arch>.deb
package: build
	cd $(BUILD_DIR) && cpack -G DEB

build: configure
	cmake --build --preset $(PRESET) -j $(JOBS)

configure: deps
	cmake --preset $(PRESET) -DBRELLIX_WERROR=ON >/dev/null

deps:
	@scripts/install-deps

format:
	find src tests bench -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	rm -rf build

# Set-up and everyday commands. Each target installs what is missing first.
BUILD   ?= build
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
BIN     := $(BUILD)/bin/belnorfb

.PHONY: all deps build program run test bench package clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja: | deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

# Ninja's counter ([done/all]) shows how far a first build has come.
build: deps $(BUILD)/build.ninja
	@cmake --build $(BUILD)

# The program and its three plug-ins alone: what `make run` needs, without tests and benches.
program: deps $(BUILD)/build.ninja
	@cmake --build $(BUILD) --target belnorfb ferrin ostrel gruvel

run: program
	@scripts/run-launcher $(BIN)

# Every test on the embedded store, then the store-level and flow tests once more on a
# throwaway PostgreSQL server that scripts/pg-test-cluster starts and removes.
test: build
	@cd $(BUILD) && ctest --output-on-failure --timeout 300 -j2 -LE postgresql
	@scripts/pg-test-cluster ctest --test-dir $(BUILD) --output-on-failure --timeout 300 -j2 -L postgresql

bench: build
	@scripts/run-bench $(BUILD)

# A Debian package of the program and its plug-ins, in $(BUILD)/.
package: build
	@cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD)

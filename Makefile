# The two commands a newcomer needs: `make demo` and `make test`.
# Both install what is missing (scripts/bootstrap), configure, build and then act.

BUILD   ?= build
WERROR  ?= ON
JOBS    ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all bootstrap configure build test demo run screenshots clean fuzz test-asan windows
.PHONY: release release-deb test-clang format

all: build

# The tests and the Windows programs also need the cross compilers and wine.
test windows: BOOTSTRAP_LISTS = scripts/debian-packages-windows.txt

bootstrap:
	@scripts/bootstrap $(BOOTSTRAP_LISTS)

configure: bootstrap
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DPOLNEX_WERROR=$(WERROR) -DPOLNEX_WINDOWS=ON $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Each build folder's tests keep their scratch files in its own test-tmp/, so two
# suites run at once (a normal and a sanitizer build, two clones) never share them.
test: build
	@rm -rf $(BUILD)/test-tmp && mkdir -p $(BUILD)/test-tmp
	@cd $(BUILD) && TEST_TMPDIR=$(abspath $(BUILD))/test-tmp/ ctest --output-on-failure -j $(JOBS)

# ansiterm.trm and polnex-convert.exe cross-built for Windows (docs/windows.md), in
# $(BUILD)/windows/x86_64/ and, 32-bit, $(BUILD)/windows/i686/.
windows: configure
	@cmake --build $(BUILD) --target windows
	@echo "windows: $(BUILD)/windows/x86_64/ansiterm/ansiterm.trm, $(BUILD)/windows/x86_64/converter/cli/polnex-convert.exe"

# The Windows release (docs/windows.md): $(BUILD)/release/POLNEX-<version>-setup.exe and
# POLNEX-<version>-windows-x64.zip, built from the Windows trees.
.PHONY: release release-windows
release-windows: BOOTSTRAP_LISTS = scripts/debian-packages-windows.txt
release-windows: configure
	@cmake --build $(BUILD) --target release-windows
	@version=$$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' $(BUILD)/CMakeCache.txt); \
	for file in $(BUILD)/release/POLNEX-$$version-setup.exe $(BUILD)/release/POLNEX-$$version-windows-x64.zip; do \
	  test -f "$$file" || { echo "release-windows: $$file was not written" >&2; exit 1; }; \
	  echo "release-windows: wrote $$file"; \
	done
release: release-windows

# The Debian package $(BUILD)/release/polnex_<version>_<arch>.deb (packaging/), from a
# Release build of its own in $(BUILD)/deb/, without the tests, with the hardening flags
# of Debian's own packages (dpkg-buildflags).
DEB_BUILD = $(BUILD)/deb
DEB_FLAG = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
release-deb: bootstrap
	@cmake -S . -B $(DEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DPOLNEX_WERROR=$(WERROR) \
	  -DPOLNEX_WITH_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr \
	  -DCMAKE_C_FLAGS="$$($(DEB_FLAG) CFLAGS) $$($(DEB_FLAG) CPPFLAGS)" \
	  -DCMAKE_CXX_FLAGS="$$($(DEB_FLAG) CXXFLAGS) $$($(DEB_FLAG) CPPFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$($(DEB_FLAG) LDFLAGS)" \
	  -DCMAKE_SHARED_LINKER_FLAGS="$$($(DEB_FLAG) LDFLAGS)" $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(DEB_BUILD) -j $(JOBS)
	@rm -rf $(DEB_BUILD)/package
	@cd $(DEB_BUILD) && cpack -G DEB -B $(abspath $(DEB_BUILD))/package >/dev/null
	@mkdir -p $(BUILD)/release
	@for file in $(DEB_BUILD)/package/polnex_*.deb; do \
	  cp "$$file" $(BUILD)/release/ && echo "release-deb: wrote $(BUILD)/release/$$(basename "$$file")"; \
	done
release: release-deb

# The whole suite once more, built by clang in Release, in build-clang/ (the package
# tests run in make test only: they check the same files again).
CLANG_BUILD ?= build-clang
test-clang: bootstrap
	@cmake -S . -B $(CLANG_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DPOLNEX_WERROR=$(WERROR) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(CLANG_BUILD) -j $(JOBS)
	@rm -rf $(CLANG_BUILD)/test-tmp && mkdir -p $(CLANG_BUILD)/test-tmp
	@cd $(CLANG_BUILD) && TEST_TMPDIR=$(abspath $(CLANG_BUILD))/test-tmp/ \
	  ctest --output-on-failure -j $(JOBS) --label-exclude package

# Reformats every C++ file of the project in place with clang-format (.clang-format).
format: bootstrap
	@git ls-files -z -- '*.cpp' '*.h' | xargs -0 -r clang-format -i --style=file

# Converts the shipped example job into examples/out/ (the job itself stays untouched).
demo: build
	@rm -rf examples/out && mkdir -p examples/out
	@cp examples/SR12-A.HVD examples/SR12-A.CTX examples/SR12-A.RTX examples/out/
	@$(BUILD)/converter/cli/polnex-convert --trv examples/out/SR12-A.hvd
	@echo "demo: wrote examples/out/SR12-A.obs, SR12-A.TRV and SR12-A.pf"

# The whole test suite under AddressSanitizer and UBSan, in build-asan/.
test-asan: bootstrap
	@JOBS=$(JOBS) WERROR=$(WERROR) scripts/test-asan

# Every fuzz target (clang, libFuzzer) for FUZZ_SECONDS each, in build-fuzz/.
FUZZ_SECONDS ?= 60
fuzz:
	@FUZZ_SECONDS=$(FUZZ_SECONDS) fuzz/run

# Builds and starts the window (converter/window/qt/run.sh gives it a settings file when
# KYNE_POLNEX_DIR is not set).
run: build
	@converter/window/qt/run.sh $(BUILD)

# Pictures of the window's three pages, made without a display, into docs/screenshots/.
screenshots: build
	@converter/window/qt/screenshots.sh $(BUILD)
	@converter/window/win32/screenshots.sh $(BUILD)

clean:
	rm -rf $(BUILD)

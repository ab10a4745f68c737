# Entry point for people and CI. `make demo` and `make test` are all a
# newcomer needs; both install what is missing first.
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60

PREFIX ?= /usr/local

.PHONY: all deps build build-asan tsan test check lint demo demo-gui install package package-check reproducible bench fuzz format format-check clean

all: build

deps:
	@scripts/install-deps

build: deps
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS)

build-asan: deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)

test: build build-asan
	ctest --preset default -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# The quick loop: every test but those against a camera simulator, whose
# protocol waits take minutes.
check: build build-asan
	ctest --preset default -LE simulator -j $(JOBS)
	ctest --preset asan -LE simulator -j $(JOBS)

# velmora on a real desktop, Xvfb under openbox: driven by xdotool's key
# presses alone and by AT-SPI alone, in English and in Japanese (a few
# minutes); the screen captures land in build/screenshots/journeys/.
.PHONY: desktop-journeys
desktop-journeys: build
	@for journey in keyboard_journey.py assistive_journey.py; do \
	  for locale in C ja_JP.UTF-8; do echo "== $$journey $$locale"; \
	    sh app/journeys/desktop_journey.sh build/bin $$journey $$locale \
	      build/screenshots/journeys || exit 1; \
	  done; done

# The application and module tests under the thread sanitizer (with the
# simulator tests among them: minutes, so outside `check` and CI).
tsan: deps
	cmake --preset tsan >/dev/null
	cmake --build --preset tsan -j $(JOBS)
	ctest --preset tsan

# velmora on a real desktop, driven from outside (minutes): Xvfb with
# openbox in both languages and with xfwm4 (app/desktop/desktop_test.py).
# Screen captures in build/screenshots/desktop-*.
.PHONY: desktop-test
DESKTOP_DISPLAY ?= :91
desktop-test: build
	app/desktop/desktop_test.py build/bin --wm openbox --lang C.UTF-8 --display $(DESKTOP_DISPLAY) --shots build/screenshots/desktop-openbox-en
	app/desktop/desktop_test.py build/bin --wm openbox --lang ja_JP.UTF-8 --display $(DESKTOP_DISPLAY) --shots build/screenshots/desktop-openbox-ja
	app/desktop/desktop_test.py build/bin --wm xfwm4 --lang C.UTF-8 --display $(DESKTOP_DISPLAY) --shots build/screenshots/desktop-xfwm4-en

demo: build
	@scripts/demo

# velmora itself on a simulated camera (needs a display): CAMERA=tarq|zolk|wemb
demo-gui: build
	@scripts/demo-gui $(CAMERA)

# The programs in bin/, their private libraries and plug-ins in lib/velmora/,
# manual pages, completions and the desktop files under PREFIX.
install: build
	cmake --install build --prefix "$(PREFIX)"

# A Debian package (build/velmora_VERSION_ARCH.deb) for apt install ./FILE.
package: build
	cd build && cpack -G DEB

# The package checked by lintian, then installed with apt into a fresh
# Debian 12 root and run there (root; about a minute, a few more the first
# time, when the fresh root is made).
package-check: package
	lintian --pedantic --fail-on error,warning,pedantic build/velmora_*_amd64.deb
	scripts/try-package

# Two clean builds of the package from this commit, compared byte for byte
# (about five minutes; not in CI).
reproducible: deps
	scripts/reproducible-package

# The imaging bench also runs the default preset's library beside the
# release one, so that one line shows both builds' speed.
bench: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)
	cmake --preset default >/dev/null
	cmake --build --preset default --target tarqip -j $(JOBS)
	@for b in build-release/bin/bench_*; do [ -x "$$b" ] || continue; echo "== $$b"; extra=""; \
	  [ "$${b##*/}" = bench_imaging ] && extra="--compare=default:build/lib/libtarqip.so --benchmark_enable_random_interleaving=true"; \
	  "$$b" $$extra || exit 1; done

fuzz: deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	@for f in build-fuzz/bin/fuzz_*; do [ -x "$$f" ] || continue; name=$${f##*/fuzz_}; \
	  mkdir -p build-fuzz/corpus/$$name; seeds=""; [ -d fuzz/corpus/$$name ] && seeds=fuzz/corpus/$$name; \
	  echo "== $$name"; \
	  "$$f" -max_total_time=$(FUZZ_SECONDS) build-fuzz/corpus/$$name $$seeds >build-fuzz/$$name.log 2>&1 \
	    || { tail -n 40 build-fuzz/$$name.log; exit 1; }; tail -n 1 build-fuzz/$$name.log; done

# clang-tidy with the checks .clang-tidy enables, over our own sources (the
# build's generated code and the system's headers stay out); any finding
# fails. Tests, fuzz targets and benchmarks get every check but the static
# analyzer, which costs ten times as much on GoogleTest's macros and found
# nothing of worth there.
LINT_TREES = $(CURDIR)/(platform|window|formats|imaging|sdk|modules|tools|app)/
LINT_TESTS = (.*/)?(tests|e2e|journeys)/
lint: build
	run-clang-tidy -p build -quiet -j $(JOBS) -extra-arg=-Wno-unknown-warning-option \
	  '$(LINT_TREES)(?!$(LINT_TESTS)).*\.cpp$$'
	run-clang-tidy -p build -quiet -j $(JOBS) -extra-arg=-Wno-unknown-warning-option \
	  -checks=-clang-analyzer-* '$(LINT_TREES)$(LINT_TESTS).*\.cpp$$' '$(CURDIR)/(fuzz|bench)/.*\.cpp$$'

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

# Names every file that `make format` would change, and fails if there is one.
format-check: deps
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

clean:
	rm -rf build build-asan build-tsan build-release build-fuzz

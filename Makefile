# Breezle: the two commands of the README, and a few more.
#   make play   build everything and open the game (desktop window; headless demo without a display)
#   make test   install what is missing, build, run every test
#   make check  the fast loop: build and run the engine and game tests only (seconds)
#   make gates  the cheap checks CI starts with: formatting, the kite tables regenerated
#   make demo   play the whole game headless; make screenshots  the README's gallery from it
#   make web    the game as a web page in build/web; make web-serve serves it on 127.0.0.1
PRESET ?= default
BUILD  := build
JOBS   ?= $(shell nproc)
DATA   ?= $(if $(XDG_DATA_HOME),$(XDG_DATA_HOME),$(HOME)/.local/share)/breezle

PREFIX ?= /usr/local

.PHONY: deps configure build test check gates test-asan monkey fuzz kill-test play demo screenshots install package bench format clean web web-serve

deps:
	@bash scripts/deps.sh

configure: deps
	@cmake --preset $(PRESET) $(if $(CI),-DBREEZLE_WERROR=ON) >/dev/null

build: configure
	@bash scripts/build.sh $(BUILD) $(JOBS)

test: configure
	@bash scripts/build-and-test.sh $(BUILD) $(JOBS) --timeout 300

# The loop to run after each change: the two unit-test binaries and what they need, then
# their tests; the e2e scripts, the desktop host, packaging and the browser are left to make test.
check: configure
	@bash scripts/build.sh $(BUILD) $(JOBS) engine_tests game_tests
	@bash scripts/test.sh $(BUILD) $(JOBS) -L '^(engine|game)$$'

# What CI checks before it builds anything: every tracked C++ file formatted, and the
# generated part of the kite tables the same as the generator writes it today.
gates: deps
	@bash scripts/gates.sh

test-asan: deps
	@cmake --preset asan $(if $(CI),-DBREEZLE_WERROR=ON) >/dev/null
	@cmake --build build-asan -j $(JOBS)
	@cd build-asan && ctest --output-on-failure -j $(JOBS) --timeout 600

# Long runs on the sanitizer build: the monkey (MONKEY_SECONDS of seeded random play), every
# fuzz harness for FUZZ_SECONDS each (clang, ASan and UBSan, in build-fuzz), and the kill test
# with KILL_TRIALS kills of each kind. Each prints its figures.
MONKEY_SECONDS ?= 600
FUZZ_SECONDS   ?= 300
KILL_TRIALS    ?= 1000

monkey: deps
	@cmake --preset asan >/dev/null
	@cmake --build build-asan -j $(JOBS) --target breezle-headless assets >/dev/null
	@python3 tests/monkey/monkey.py build-asan/hosts/headless/breezle-headless build-asan/assets \
	    build-asan/monkey --seconds $(MONKEY_SECONDS) --jobs $(JOBS)

fuzz: deps
	@bash scripts/fuzz.sh $(FUZZ_SECONDS) $(JOBS)

kill-test: build
	@python3 tests/kill/kill_test.py $(BUILD)/hosts/headless/breezle-headless $(BUILD)/assets \
	    $(BUILD)/kill-test --language $(KILL_TRIALS) --kite $(KILL_TRIALS) \
	    --decoration $(KILL_TRIALS) --knot $(KILL_TRIALS)

# The window, or the headless demo when no display can be opened (the desktop host exits with
# 69 then, or it was not built for want of SDL2).
play: build
	@rc=69; \
	if [ -x $(BUILD)/hosts/desktop/breezle ]; then \
	    $(BUILD)/hosts/desktop/breezle --assets $(BUILD)/assets --data "$(DATA)"; rc=$$?; \
	fi; \
	if [ $$rc -eq 69 ]; then \
	    echo "No display: running the headless demo instead (screenshots in $(BUILD)/demo/shots)"; \
	    $(MAKE) --no-print-directory demo; \
	else \
	    exit $$rc; \
	fi

# The whole game without a window, from the splash to the flying scene and back to the menus;
# screenshots, the event log and the saved kite pictures land in build/demo.
demo: build
	@bash scripts/demo.sh $(BUILD)

# The README's gallery: small pictures of every screen from the demo, into docs/gallery.
screenshots: demo
	@bash scripts/gallery.sh $(BUILD)

# The game with its launcher, icon and manual page under PREFIX (make install PREFIX=~/.local
# for one user; as root for everyone).
install: build
	@cmake --install $(BUILD) --prefix "$(PREFIX)" | grep -v -e "^-- Up-to-date" -e "^-- Installing: .*/assets/" || true
	@echo "Installed under $(PREFIX): run $(PREFIX)/bin/breezle, or find Breezle in the desktop's menu"

# A Debian package of the same tree for /usr, in build/.
package: build
	@cd $(BUILD) && cpack -G DEB >/dev/null && ls -1 $(CURDIR)/$(BUILD)/breezle_*.deb

# The game in a browser: WebAssembly (Debian's emscripten; the libraries from Debian's source
# packages, cached in build/web-libs) with the asset pack of the native build, in build/web.
WEB_PORT ?= 8000
web: build
	@bash scripts/web-build.sh $(BUILD)/web $(JOBS) $(BUILD)/assets

web-serve: web
	@echo "Serving the game on http://127.0.0.1:$(WEB_PORT)/ (Ctrl-C stops)"
	@python3 -m http.server --bind 127.0.0.1 --directory $(BUILD)/web $(WEB_PORT)

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b" --benchmark_min_time=0.2; done

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	@rm -rf build build-debug build-asan build-fuzz

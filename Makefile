# Breezle: the two commands of the README, and a few more.
#   make play   build everything and open the game (desktop window; headless demo without a display)
#   make test   install what is missing, build, run every test
#   make demo   play the whole game headless; make screenshots  the README's gallery from it
PRESET ?= default
BUILD  := build
JOBS   ?= $(shell nproc)
DATA   ?= $(if $(XDG_DATA_HOME),$(XDG_DATA_HOME),$(HOME)/.local/share)/breezle

PREFIX ?= /usr/local

.PHONY: deps configure build test test-asan play demo screenshots install package bench format clean

deps:
	@bash scripts/deps.sh

configure: deps
	@cmake --preset $(PRESET) $(if $(CI),-DBREEZLE_WERROR=ON) >/dev/null

build: configure
	@bash scripts/build.sh $(BUILD) $(JOBS)

test: build
	@bash scripts/test.sh $(BUILD) $(JOBS) --timeout 300

test-asan: deps
	@cmake --preset asan $(if $(CI),-DBREEZLE_WERROR=ON) >/dev/null
	@cmake --build build-asan -j $(JOBS)
	@cd build-asan && ctest --output-on-failure -j $(JOBS) --timeout 600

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

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b" --benchmark_min_time=0.2; done

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	@rm -rf build build-debug build-asan

// The web page in headless Chromium, as a new player on a tablet meets it, served by a small
// server of its own on 127.0.0.1 (which can be switched off: the network gone for real).
//
// 1. First visit: the bytes transferred before the start button (playwright's network events)
//    and the time from navigation to it; then a headless-host script played with real mouse
//    and key events, the page stepping the game by hand (?manual=1) so that its frames fall
//    where the headless host's do, with a screenshot of the canvas at every `shot`.
// 2. Installable: the app manifest (full screen, landscape, icons that load at their sizes)
//    and the service worker in charge, with one cache of this version holding what the page
//    needs.
// 3. The page running on its own: frames shown a second, mean draw and step times; and a page
//    whose device language has a pack of its own (the third script, with its shots).
// 4. With the server off and the browser offline, a reload plays the second script from the
//    start: the main menu is reached; the script then turns the network on and chooses a
//    language, waits for its pack (the bytes the server sent for it measured: the service
//    worker's own requests are not among playwright's events), hears its voice, takes the
//    photo and gets it as a download with the message card in that language.
// 5. Offline once more: a reload brings the chosen language's pack from the cache.
// 6. A next version of the site: its service worker takes over and removes the older cache.
//
// Reports the figures as one JSON line on stdout; a failed check ends the run with its reason.
//
// usage: node browser_check.mjs --site DIR --script FILE --offline-script FILE
//        --device-script FILE --device-language CODE --texts FILE --shots DIR --seed N
//        [--chromium PATH] [--playwright DIR] [--renderer webgl2|software]
// --renderer: the one the page must report in window.breezleRenderer; "software" also takes
// WebGL away from the browser, so that the page falls back to its canvas. With WebGL 2 the
// first visit also loses and restores the context after its script and shoots the canvas
// again (after-context-loss.png).
import { createServer } from "node:http";
import { mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { extname, join, normalize, resolve, sep } from "node:path";

const options = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, "")] = process.argv[i + 1];
for (const need of ["site", "script", "offline-script", "device-script", "device-language", "texts", "shots", "seed"]) {
  if (!options[need]) {
    console.error(`browser_check: --${need} is missing`);
    process.exit(2);
  }
}
const require = createRequire(join(resolve(options.playwright || "."), "node_modules", "x.js"));
const { chromium } = require("playwright-core");

// What the issue of the page asks for: the first load in English and each further language.
const kFirstLoadLimit = 15e6;
const kLanguageLimit = 5e6;
const kStep = 1 / 60;
const framesFor = (seconds) => Math.round(seconds / kStep);

class CheckFailed extends Error {}
function check(ok, what) {
  if (!ok) throw new CheckFailed(what);
}

// --- the server -----------------------------------------------------------------------------

const kTypes = { ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
  ".png": "image/png", ".webmanifest": "application/manifest+json", ".pack": "application/octet-stream" };

// Serves the site's files; hashed names may be kept for good, the rest is asked for anew.
// `served.bytes` counts what went out (bodies and headers). `nextWorker` serves the service
// worker of a next version of the site.
const served = { bytes: 0 };
function serve(root, port, nextWorker = false) {
  const base = resolve(root);
  const server = createServer((request, response) => {
    const path = normalize(join(base, decodeURIComponent(new URL(request.url, "http://x").pathname)));
    let file = path.endsWith(sep) ? join(path, "index.html") : path;
    let size = -1;
    try {
      if (file.startsWith(base + sep)) size = statSync(file).isFile() ? statSync(file).size : -1;
    } catch (e) {
      size = -1;
    }
    if (size < 0) {
      response.writeHead(404).end();
      return;
    }
    const hashed = /\.[0-9a-f]{16}\.[a-z]+$/.test(file);
    const headers = {
      "Content-Type": kTypes[extname(file)] || "application/octet-stream",
      "Content-Length": size,
      "Cache-Control": hashed ? "public, max-age=31536000, immutable" : "no-cache",
    };
    let body = request.method === "HEAD" ? undefined : readFileSync(file);
    if (body && nextWorker && file === join(base, "sw.js")) {
      body = Buffer.from(body.toString("utf8").replace(/const VERSION = "([^"]*)"/, 'const VERSION = "$1-next"'));
      headers["Content-Length"] = body.length;
    }
    served.bytes += (body ? body.length : 0) + JSON.stringify(headers).length + 40;
    response.writeHead(200, headers);
    response.end(body);
  });
  return new Promise((done) => server.listen(port, "127.0.0.1", () => done(server)));
}
const closed = (server) => new Promise((done) => {
  server.close(() => done());
  server.closeAllConnections();
});

// --- scripts --------------------------------------------------------------------------------

// The script's commands, each with the frame it happens before (as the headless host has them).
// Besides the headless host's commands, the page's own: `network on`, `pack CODE` (the
// language's files came with the steps before), `heard FILE` (the page started playing the pack's FILE),
// `download NAME` (the page offered the picture NAME) and `card KEY` (the message card shows
// the text table's KEY in the page's language; a tap on it takes it away).
function compile(path) {
  const events = [];
  let cursor = 0;
  readFileSync(path, "utf8").split("\n").forEach((raw, index) => {
    const line = raw.replace(/#.*/, "").trim();
    if (!line) return;
    const [cmd, ...rest] = line.split(/\s+/);
    const v = rest.map(Number);
    const arg = line.slice(cmd.length).trim();
    const add = (kind, extra = {}) => events.push({ frame: cursor, kind, ...extra });
    switch (cmd) {
      case "at": cursor = Math.max(cursor, framesFor(v[0])); break;
      case "wait": cursor += framesFor(v[0]); break;
      case "down": case "move": case "up": add(cmd, { x: v[0], y: v[1] }); break;
      case "tap": add("down", { x: v[0], y: v[1] }); cursor += 1; add("up", { x: v[0], y: v[1] }); break;
      case "back": add("back"); break;
      case "shot": case "pack": case "heard": case "download": case "card": case "network":
        add(cmd, { arg });
        break;
      default: throw new Error(`${path}:${index + 1}: "${cmd}" is not played in the browser`);
    }
  });
  return events;
}

// The text table's texts by key and language code (its header line names the columns).
function readTexts(path) {
  let codes = [];
  const table = {};
  for (const line of readFileSync(path, "utf8").split("\n")) {
    if (line.startsWith("# key |")) codes = line.slice(1).split("|").slice(1).map((c) => c.trim());
    if (!line.trim() || line.startsWith("#")) continue;
    const [key, ...texts] = line.split(" | ");
    table[key] = Object.fromEntries(texts.map((t, i) => [codes[i], t.replaceAll("_", "\u200b")]));
  }
  return table;
}

// --- the browser ----------------------------------------------------------------------------

// Bytes that crossed the network (headers and bodies), from playwright's events: the page's
// own requests that no service worker answered, and the requests a service worker made.
function networkMeter(context) {
  const meter = { bytes: 0, requests: 0 };
  context.on("requestfinished", async (request) => {
    const response = await request.response().catch(() => null);
    if (!response || (response.fromServiceWorker() && !request.serviceWorker())) return;
    const sizes = await request.sizes().catch(() => null);
    if (!sizes) return;
    meter.bytes += sizes.responseBodySize + sizes.responseHeadersSize;
    meter.requests++;
  });
  return meter;
}

async function settled(meter) {
  // Finished requests are counted a moment after they finish; let the count come to rest.
  for (let last = -1; last !== meter.requests;) {
    last = meter.requests;
    await new Promise((r) => setTimeout(r, 150));
  }
  return meter.bytes;
}

const ready = (page) => page.waitForFunction(() => window.breezleReady === true, null, { timeout: 60000 });

// Plays compiled events on a page that steps by hand; `extra` handles the page's own commands.
// A language's pack that the game asked for during a step is waited for before the next one,
// as if it came at once: the frames then fall as in a headless run, whose pack holds every
// language. `played.servedBefore` is what the server had sent before the latest steps.
const played = { servedBefore: 0 };
async function play(page, events, extra) {
  const canvas = page.locator("#canvas");
  const box = await canvas.boundingBox();
  // Design points (y up) to page pixels, as the headless host turns them into window pixels.
  const toPage = (e) => [box.x + (e.x * box.width) / 1024, box.y + box.height - (e.y * box.height) / 768];
  let done = 0;
  for (const e of events) {
    if (e.frame > done) {
      played.servedBefore = served.bytes;
      await page.evaluate((n) => Module._web_advance(n, 0), e.frame - done);
      done = e.frame;
      await page.waitForFunction(() => !Object.values(breezleLoader.languages).includes("loading"),
        null, { timeout: 30000 });
    }
    if (e.kind === "down" || e.kind === "move" || e.kind === "up") {
      const [x, y] = toPage(e);
      await page.mouse.move(x, y);
      if (e.kind === "down") await page.mouse.down();
      if (e.kind === "up") await page.mouse.up();
    } else if (e.kind === "back") {
      await page.keyboard.press("Escape");
    } else if (e.kind === "shot") {
      await page.evaluate(() => Module._web_advance(0, 1));
      writeFileSync(join(options.shots, `${e.arg}.png`), await canvas.screenshot());
    } else {
      await extra(e);
    }
  }
}

async function start(page) {
  await ready(page);
  const readyMs = await page.evaluate(() => window.breezleReadyMs);
  await page.click("#start");
  await page.evaluate(() => Module._web_advance(0, 1));
  return readyMs;
}

// The manifest and the icons it names, each loaded and measured.
async function manifestOf(page) {
  return page.evaluate(async () => {
    const link = document.querySelector('link[rel="manifest"]');
    const manifest = await (await fetch(link.href)).json();
    const icons = [];
    for (const icon of manifest.icons) {
      const bitmap = await createImageBitmap(await (await fetch(new URL(icon.src, link.href))).blob());
      icons.push({ sizes: icon.sizes, loaded: `${bitmap.width}x${bitmap.height}` });
    }
    return { display: manifest.display, orientation: manifest.orientation, startUrl: manifest.start_url, icons };
  });
}

// Waits until the service worker is in charge and this version's cache holds the page, the
// module and the core pack; the cache names then.
async function cachedForOffline(page) {
  return page.evaluate(async () => {
    const registration = await navigator.serviceWorker.ready;
    const site = window.breezleSite;
    const wanted = ["index.html", site.module.url, site.wasm.url, site.packs.core.url];
    const cache = await caches.open("breezle-" + site.version);
    for (let i = 0; i < 600; i++) {
      const kept = await Promise.all(wanted.map((url) => cache.match(url)));
      if (kept.every(Boolean) && navigator.serviceWorker.controller) break;
      await new Promise((r) => setTimeout(r, 100));
    }
    const kept = await Promise.all(wanted.map((url) => cache.match(url)));
    return { active: !!registration.active, controlled: !!navigator.serviceWorker.controller,
             missing: wanted.filter((url, i) => !kept[i]), caches: await caches.keys(), version: site.version };
  });
}

const events = compile(options.script);
const offlineEvents = compile(options["offline-script"]);
const deviceEvents = compile(options["device-script"]);
const texts = readTexts(options.texts);
mkdirSync(options.shots, { recursive: true });
const profile = mkdtempSync(join(tmpdir(), "breezle-chromium-"));
// WebGL 2 through ANGLE on SwiftShader, Chromium's software GPU (there is no real one here).
const args = ["--headless", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-quic",
  "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync",
  "--autoplay-policy=no-user-gesture-required"];
if (options.renderer === "software") args.push("--disable-webgl");
let server = await serve(options.site, 0);
const port = server.address().port;
const url = `http://127.0.0.1:${port}/index.html`;
// A new empty profile (Playwright passes it as --user-data-dir); Playwright adds --no-sandbox
// itself when it runs as root.
const context = await chromium.launchPersistentContext(profile, {
  executablePath: options.chromium || "/usr/bin/chromium",
  headless: true,
  args,
  chromiumSandbox: process.getuid && process.getuid() !== 0,
  viewport: { width: 1024, height: 768 },
  deviceScaleFactor: 1,
  acceptDownloads: true,
});
const meter = networkMeter(context);
const problems = [];
const consoleLines = [];
let failed = false;
try {
  const page = await context.newPage();
  page.on("pageerror", (e) => problems.push(String(e) + (consoleLines.length ? "\n  after: " + consoleLines.slice(-5).join("\n  ") : "")));
  page.on("console", (m) => {
    consoleLines.push(m.text());
    if (/Aborted|error/i.test(m.text()) || m.type() === "warning" || m.type() === "error") problems.push(m.type() + ": " + m.text());
  });

  // 1. The first visit.
  await page.goto(`${url}?manual=1&seed=${options.seed}&lang=en`);
  const readyMs = await start(page);
  const firstLoad = { bytes: meter.bytes, requests: meter.requests, served: served.bytes, readyMs: Math.round(readyMs) };
  check(firstLoad.bytes > 1e6 && firstLoad.bytes <= kFirstLoadLimit,
    `the first load transferred ${firstLoad.bytes} bytes before the start button (at most ${kFirstLoadLimit})`);
  await play(page, events, (e) => { throw new Error(`"${e.kind}" belongs to the offline script`); });
  const stepped = await page.evaluate(() => Module.breezlePage.frameTimes());
  const renderer = await page.evaluate(() => window.breezleRenderer);
  if (options.renderer)
    check(renderer === options.renderer, `the page draws with ${renderer}, not ${options.renderer}`);
  if (renderer === "webgl2") {
    // The browser takes the context away and gives it back: the page draws the same picture
    // again (the last shot's), everything uploaded anew from memory.
    const stage = await page.evaluate(async () => {
      const canvas = document.getElementById("canvas");
      const lose = canvas.getContext("webgl2").getExtension("WEBGL_lose_context");
      const event = (name) => Promise.race([
        new Promise((done) => canvas.addEventListener(name, () => done(true), { once: true })),
        new Promise((done) => setTimeout(() => done(false), 10000))]);
      const lost = event("webglcontextlost");
      lose.loseContext();
      if (!(await lost)) return "no webglcontextlost event";
      // The browser decides whether it may restore once the event has gone round.
      await new Promise((done) => setTimeout(done, 0));
      const restored = event("webglcontextrestored");
      lose.restoreContext();
      if (!(await restored)) return "no webglcontextrestored event";
      return "";
    });
    check(!stage, `losing the WebGL context: ${stage}`);
    await page.evaluate(() => Module._web_advance(0, 1));
    writeFileSync(join(options.shots, "after-context-loss.png"), await page.locator("#canvas").screenshot());
  }

  // 2. Installable and kept for playing offline.
  const manifest = await manifestOf(page);
  check(manifest.display === "fullscreen" && manifest.orientation === "landscape",
    `the manifest asks for ${manifest.display}, ${manifest.orientation}`);
  for (const size of ["192x192", "512x512"])
    check(manifest.icons.some((i) => i.sizes === size && i.loaded === size), `no ${size} icon loads: ${JSON.stringify(manifest.icons)}`);
  const worker = await cachedForOffline(page);
  check(worker.active && worker.controlled, "no service worker is in charge of the page");
  check(worker.missing.length === 0, `not kept for playing offline: ${worker.missing.join(", ")}`);
  check(worker.caches.length === 1 && worker.caches[0] === "breezle-" + worker.version,
    `caches of other versions are kept: ${worker.caches.join(", ")}`);
  const firstVisitBytes = await settled(meter);

  // 3. The page as a player gets it, running on its own: frames shown a second and the mean
  // milliseconds of drawing a frame and of a game step, over two seconds of the splash.
  const live = await context.newPage();
  await live.goto(`${url}?seed=${options.seed}&lang=en`);
  await ready(live);
  await live.click("#start");
  await live.waitForFunction(() => Module.breezlePage.frameTimes().drawMs > 0);
  const running = await live.evaluate(async () => {
    let frames = 0;
    const t0 = performance.now();
    await new Promise((resolve) => {
      const tick = () => (++frames, performance.now() - t0 < 2000 ? requestAnimationFrame(tick) : resolve());
      requestAnimationFrame(tick);
    });
    return { framesPerSecond: (frames * 1000) / (performance.now() - t0), ...Module.breezlePage.frameTimes() };
  });
  await live.close();
  const device = await context.newPage();
  await device.goto(`${url}?manual=1&seed=${options.seed}&lang=${options["device-language"]}`);
  await start(device);
  await play(device, deviceEvents, (e) => { throw new Error(`"${e.kind}" is not played in the device script`); });
  await device.close();
  await page.bringToFront(); // a page behind another is hidden, and the game in the background

  // 4. No network: the server off and the browser offline. The reload reaches the main menu;
  // back online, a language, its voice and the photo.
  await closed(server);
  await context.setOffline(true);
  await page.reload();
  const offlineReadyMs = Math.round(await start(page));
  const downloads = [];
  page.on("download", (d) => downloads.push(d));
  const language = { code: "", bytes: 0 };
  await play(page, offlineEvents, async (e) => {
    if (e.kind === "network") {
      server = await serve(options.site, port);
      await context.setOffline(false);
    } else if (e.kind === "pack") {
      const state = await page.evaluate((code) => breezleLoader.languages[code], e.arg);
      check(state === "loaded", `the ${e.arg} pack did not arrive (${state})`);
      language.code = e.arg;
      language.bytes = served.bytes - played.servedBefore;
      check(language.bytes > 0 && language.bytes <= kLanguageLimit,
        `the ${e.arg} pack took ${language.bytes} bytes (at most ${kLanguageLimit})`);
    } else if (e.kind === "heard") {
      await page.waitForFunction((file) => Module.breezleAudio.heard.includes("/assets/" + file), e.arg, { timeout: 10000 })
        .catch(() => { throw new CheckFailed(`"${e.arg}" was not heard`); });
    } else if (e.kind === "download") {
      for (let i = 0; i < 100 && downloads.length === 0; i++) await new Promise((r) => setTimeout(r, 100));
      check(downloads.length === 1, `${downloads.length} downloads offered instead of "${e.arg}"`);
      const d = downloads.shift();
      check(d.suggestedFilename() === e.arg, `the download is called "${d.suggestedFilename()}", not "${e.arg}"`);
      const saved = join(options.shots, "download-" + e.arg);
      await d.saveAs(saved);
      check(readFileSync(saved).readUInt32BE(0) === 0x89504e47, `the download ${e.arg} is not a PNG`);
    } else if (e.kind === "card") {
      const shown = await page.evaluate(() => ({
        visible: !document.getElementById("card").classList.contains("hidden"),
        title: document.getElementById("card-title").textContent,
        text: document.getElementById("card-text").textContent,
        lang: document.documentElement.lang,
      }));
      const wanted = texts[e.arg] && texts[e.arg][shown.lang];
      check(shown.visible && shown.title === wanted, `the card shows "${shown.title}" (${shown.lang}), not "${wanted}"`);
      await page.evaluate(() => Module._web_advance(0, 1));
      await page.screenshot({ path: join(options.shots, `card-${e.arg}.png`) });
      await page.click("#card");
      check(await page.locator("#card").isHidden(), "a tap leaves the card up");
    }
  });

  // 5. Offline once more: the chosen language comes from the cache.
  await closed(server);
  server = null;
  await page.reload();
  await start(page);
  await page.waitForFunction((code) => breezleLoader.languages[code] === "loaded", language.code, { timeout: 10000 })
    .catch(() => { throw new CheckFailed(`offline, the ${language.code} pack is not there`); });

  // 6. The next version.
  server = await serve(options.site, port, true);
  const cachesAfter = await page.evaluate(async () => {
    await (await navigator.serviceWorker.getRegistration()).update();
    for (let i = 0; i < 100 && (await caches.keys()).includes("breezle-" + breezleSite.version); i++)
      await new Promise((r) => setTimeout(r, 100));
    return caches.keys();
  });
  check(cachesAfter.length === 1 && cachesAfter[0] === `breezle-${worker.version}-next`,
    `after the next version took over, the caches are: ${cachesAfter.join(", ")}`);

  if (problems.length) {
    failed = true;
    console.error("browser_check: the page reported:\n  " + problems.join("\n  "));
  }
  console.log(JSON.stringify({ renderer, firstLoad, firstVisitBytes, offlineReadyMs, language, manifest, stepped, running }));
} catch (e) {
  failed = true;
  console.error("browser_check: " + (e instanceof CheckFailed ? e.message : e && e.stack ? e.stack : e));
  console.error("the page's last lines:\n  " + consoleLines.slice(-12).join("\n  "));
} finally {
  writeFileSync(join(options.shots, "console.txt"), consoleLines.join("\n") + "\n");
  await context.close();
  if (server) await closed(server);
  rmSync(profile, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);

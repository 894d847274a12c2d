// Plays a headless-host script in the web page with real mouse and key events in headless
// Chromium, the page stepping the game by hand (?manual=1) so that its frames fall where the
// headless host's do, and saves a screenshot of the canvas at every `shot`. Reports the page's
// first-frame time, its mean frame times and the download sizes as one JSON line on stdout.
//
// usage: node browser_check.mjs --url URL --script FILE --shots DIR --seed N
//        [--chromium PATH] [--playwright DIR] [--renderer webgl2|software]
// --renderer: the one the page must report in window.breezleRenderer; "software" also takes
// WebGL away from the browser, so that the page falls back to its canvas.
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";

const options = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, "")] = process.argv[i + 1];
for (const need of ["url", "script", "shots", "seed"]) {
  if (!options[need]) {
    console.error(`browser_check: --${need} is missing`);
    process.exit(2);
  }
}
const require = createRequire(join(resolve(options.playwright || "."), "node_modules", "x.js"));
const { chromium } = require("playwright-core");

const kStep = 1 / 60;
const framesFor = (seconds) => Math.round(seconds / kStep);

// The script's commands, each with the frame it happens before (as the headless host has them).
function compile(text) {
  const events = [];
  let cursor = 0;
  text.split("\n").forEach((raw, index) => {
    const line = raw.replace(/#.*/, "").trim();
    if (!line) return;
    const [cmd, ...rest] = line.split(/\s+/);
    const v = rest.map(Number);
    const add = (kind, extra = {}) => events.push({ frame: cursor, kind, ...extra });
    switch (cmd) {
      case "at": cursor = Math.max(cursor, framesFor(v[0])); break;
      case "wait": cursor += framesFor(v[0]); break;
      case "down": case "move": case "up": add(cmd, { x: v[0], y: v[1] }); break;
      case "tap": add("down", { x: v[0], y: v[1] }); cursor += 1; add("up", { x: v[0], y: v[1] }); break;
      case "back": add("back"); break;
      case "shot": add("shot", { name: rest[0] }); break;
      default: throw new Error(`${options.script}:${index + 1}: "${cmd}" is not played in the browser`);
    }
  });
  return events;
}

const events = compile(readFileSync(options.script, "utf8"));
mkdirSync(options.shots, { recursive: true });
const profile = mkdtempSync(join(tmpdir(), "breezle-chromium-"));
// WebGL 2 through ANGLE on SwiftShader, Chromium's software GPU (there is no real one here).
const args = ["--headless", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-quic",
  "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync"];
if (options.renderer === "software") args.push("--disable-webgl");
// A new empty profile (Playwright passes it as --user-data-dir); Playwright adds --no-sandbox
// itself when it runs as root.
const context = await chromium.launchPersistentContext(profile, {
  executablePath: options.chromium || "/usr/bin/chromium",
  headless: true,
  args,
  chromiumSandbox: process.getuid && process.getuid() !== 0,
  viewport: { width: 1024, height: 768 },
  deviceScaleFactor: 1,
});
let failed = false;
try {
  const page = await context.newPage();
  const problems = [];
  const consoleLines = [];
  page.on("pageerror", (e) => problems.push(String(e) + (consoleLines.length ? "\n  after: " + consoleLines.slice(-5).join("\n  ") : "")));
  page.on("console", (m) => {
    consoleLines.push(m.text());
    if (/Aborted|error/i.test(m.text())) problems.push(m.text());
  });
  const started = Date.now();
  await page.goto(`${options.url}?manual=1&seed=${options.seed}&lang=en`);
  await page.waitForFunction(() => window.breezleReady === true, null, { timeout: 60000 });
  const loadedMs = Date.now() - started;
  await page.click("#start");
  await page.evaluate(() => Module._web_advance(0, 1));
  const firstFrameMs = Date.now() - started;

  const canvas = page.locator("#canvas");
  const box = await canvas.boundingBox();
  // Design points (y up) to page pixels, as the headless host turns them into window pixels.
  const toPage = (e) => [box.x + (e.x * box.width) / 1024, box.y + box.height - (e.y * box.height) / 768];
  let done = 0;
  for (const e of events) {
    if (e.frame > done) {
      await page.evaluate((n) => Module._web_advance(n, 0), e.frame - done);
      done = e.frame;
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
      writeFileSync(join(options.shots, `${e.name}.png`), await canvas.screenshot());
    }
  }

  // The browser takes the WebGL context away and gives it back: the page draws the same
  // picture again (the last shot's), everything uploaded anew from memory.
  if ((await page.evaluate(() => window.breezleRenderer)) === "webgl2") {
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
    if (stage) {
      failed = true;
      console.error(`browser_check: losing the WebGL context: ${stage}; the page said: ` +
        consoleLines.filter((l) => /WebGL/.test(l)).join(" / "));
    }
    await page.evaluate(() => Module._web_advance(0, 1));
    writeFileSync(join(options.shots, "after-context-loss.png"), await canvas.screenshot());
  }

  const stepped = await page.evaluate(() => Module.breezlePage.frameTimes());
  const renderer = await page.evaluate(() => window.breezleRenderer);
  if (options.renderer && renderer !== options.renderer) {
    failed = true;
    console.error(`browser_check: the page draws with ${renderer}, not ${options.renderer}`);
  }

  // The page as a player gets it, running on its own: frames shown a second and the mean
  // milliseconds of drawing a frame and of a game step, over three seconds of the splash.
  const live = await context.newPage();
  const liveStart = Date.now();
  await live.goto(`${options.url}?seed=${options.seed}&lang=en`);
  await live.waitForFunction(() => window.breezleReady === true, null, { timeout: 60000 });
  await live.click("#start");
  await live.waitForTimeout(1000);
  const running = await live.evaluate(async () => {
    let frames = 0;
    const t0 = performance.now();
    await new Promise((resolve) => {
      const tick = () => (++frames, performance.now() - t0 < 2000 ? requestAnimationFrame(tick) : resolve());
      requestAnimationFrame(tick);
    });
    return { framesPerSecond: (frames * 1000) / (performance.now() - t0), ...Module.breezlePage.frameTimes() };
  });
  const liveMs = Date.now() - liveStart;
  const sizes = await page.evaluate(async () => {
    const size = async (name) => Number((await fetch(name, { method: "HEAD" })).headers.get("content-length"));
    return { wasmBytes: await size("breezle.wasm"), packBytes: await size("breezle-pack.data"),
             jsBytes: (await size("breezle.js")) + (await size("breezle-pack.js")) + (await size("breezle-page.js")) };
  });
  if (problems.length) {
    failed = true;
    console.error("browser_check: the page reported:\n  " + problems.join("\n  "));
  }
  console.log(JSON.stringify({ renderer, loadedMs, firstFrameMs, stepped, running, liveMs, ...sizes }));
} catch (e) {
  failed = true;
  console.error("browser_check: " + (e && e.stack ? e.stack : e));
} finally {
  await context.close();
  rmSync(profile, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);

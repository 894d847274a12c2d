// Loading the game: the module (breezle.js, breezle.wasm) and the core pack before the start
// button, a language's pack when the game asks for it. window.breezleSite (written into the
// page when the site is put together) names every file with its content hash and its size. A
// file is read from the browser's cache when this version of the site put it there before, so
// that a second visit starts without the network; the service worker (sw.js) keeps the page
// itself, and removes what older versions kept.
"use strict";

var Module = typeof Module !== "undefined" ? Module : {};

window.breezleLoader = (function () {
  const site = window.breezleSite;
  const cacheName = "breezle-" + site.version;
  const assets = "/assets/";

  async function openCache() {
    try {
      return "caches" in window ? await caches.open(cacheName) : null;
    } catch (e) {
      return null; // storage closed to the page: everything comes from the network
    }
  }

  async function readAll(response, progress) {
    if (!response.body || !response.body.getReader) {
      const bytes = new Uint8Array(await response.arrayBuffer());
      progress(bytes.length);
      return bytes;
    }
    const reader = response.body.getReader();
    const chunks = [];
    let received = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      chunks.push(value);
      received += value.length;
      progress(received);
    }
    const bytes = new Uint8Array(received);
    let at = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, at);
      at += chunk.length;
    }
    return bytes;
  }

  // The bytes of `url`, from the cache or else from the network (and then kept); `progress`
  // hears the bytes received so far.
  async function fetchBytes(url, progress) {
    const cache = await openCache();
    const kept = cache ? await cache.match(url) : undefined;
    const response = kept || (await fetch(url));
    if (!response.ok) throw new Error(url + " answered " + response.status);
    const bytes = await readAll(response, progress);
    if (cache && !kept) {
      const type = response.headers.get("Content-Type") || "application/octet-stream";
      cache.put(url, new Response(bytes, { headers: { "Content-Type": type } })).catch((e) =>
        console.warn("breezle: " + url + " is not kept for playing offline:", e));
    }
    return bytes;
  }

  // The files of a pack into the asset folder. A file already there (a font that two languages
  // share) stays as it is.
  function mount(bytes) {
    const text = new TextDecoder();
    if (text.decode(bytes.subarray(0, 8)) !== "BRZPACK1") throw new Error("not a pack");
    const length = new DataView(bytes.buffer, bytes.byteOffset + 8, 4).getUint32(0, true);
    let offset = 12 + length;
    const FS = Module.FS;
    for (const [path, size] of JSON.parse(text.decode(bytes.subarray(12, offset)))) {
      if (path.startsWith("/") || path.split("/").includes("..")) throw new Error("a path out of the pack: " + path);
      const full = assets + path;
      if (!FS.analyzePath(full).exists) {
        FS.mkdirTree(full.substring(0, full.lastIndexOf("/")));
        FS.writeFile(full, bytes.subarray(offset, offset + size), { canOwn: true });
      }
      offset += size;
    }
    if (offset !== bytes.length) throw new Error("the pack's index does not match its size");
  }

  // The module and the core pack, with `progress(share)` over all their bytes; the game's
  // main() runs once all three are in. `fail(error)` when one cannot be had.
  function start(progress, fail) {
    const parts = [site.module, site.wasm, site.packs.core];
    const total = parts.reduce((sum, part) => sum + part.bytes, 0);
    const received = parts.map(() => 0);
    const heard = (i) => (n) => {
      received[i] = n;
      progress(Math.min(1, received.reduce((a, b) => a + b, 0) / total));
    };
    const [module, wasm, core] = parts.map((part, i) => fetchBytes(part.url, heard(i)));

    Module.instantiateWasm = (imports, receive) => {
      wasm.then((bytes) => WebAssembly.instantiate(bytes, imports))
        .then((result) => receive(result.instance, result.module), fail);
      return {};
    };
    Module.preRun = [() => {
      Module.addRunDependency("breezle-core");
      core.then((bytes) => {
        mount(bytes);
        Module.removeRunDependency("breezle-core");
      }).catch(fail);
    }];
    module.then((code) => {
      const script = document.createElement("script");
      script.src = URL.createObjectURL(new Blob([code], { type: "text/javascript" }));
      document.body.appendChild(script);
    }, fail);
    core.catch(fail);
    registerWorker();
  }

  // A language's voices and fonts, fetched once when the game wants that language; English
  // plays until they are in. `progress(share)` while they come, null when done or failed.
  const languages = {}; // code: "loading", "loaded" or "failed" (wanted again, tried again)
  function wantLanguage(code, progress) {
    const pack = site.packs[code];
    if (!pack || code === "core" || languages[code] === "loading" || languages[code] === "loaded")
      return;
    languages[code] = "loading";
    progress(0);
    fetchBytes(pack.url, (n) => progress(Math.min(1, n / pack.bytes))).then((bytes) => {
      mount(bytes);
      languages[code] = "loaded";
      progress(null);
      Module._web_language_files_arrived();
    }).catch((e) => {
      languages[code] = "failed";
      progress(null);
      console.warn("breezle: the voices and fonts of " + code + " cannot be had:", e);
    });
  }

  function registerWorker() {
    if (!("serviceWorker" in navigator)) return;
    navigator.serviceWorker.register("sw.js").catch((e) =>
      console.warn("breezle: no playing offline:", e));
  }

  return { start, wantLanguage, languages };
})();

// The page around the game: loading bar, tap-to-start, the letterboxed canvas, pointers, the
// back key (Escape and the browser's back gesture), Web Audio, pictures offered to the player,
// the message card and the bar of a language on its way. The game itself runs in breezle.wasm
// and calls back through Module.breezlePage and Module.breezleAudio; breezle-loader.js brings
// its files.
"use strict";

var Module = typeof Module !== "undefined" ? Module : {};

(function () {
  const canvas = document.getElementById("canvas");
  // Taken when the first software frame comes: a canvas the game draws on with WebGL 2 can
  // have no other context.
  let context = null;
  const screens = {
    loading: document.getElementById("loading"),
    tap: document.getElementById("tap"),
    problem: document.getElementById("problem"),
  };
  const fill = document.getElementById("fill");
  const statusLine = document.getElementById("status");
  const fetching = document.getElementById("fetching");
  const fetchingFill = document.getElementById("fetching-fill");
  const card = {
    box: document.getElementById("card"),
    title: document.getElementById("card-title"),
    text: document.getElementById("card-text"),
  };

  // Page options: ?seed=7&lang=fr&manual=1 (a test page steps the game by hand).
  const params = new URLSearchParams(window.location.search);
  const args = [];
  for (const name of ["seed", "lang", "manual", "analytics-url"]) {
    const value = params.get(name);
    if (value !== null && value.length <= 200) args.push("--" + name, value);
  }
  const manual = params.get("manual") === "1";

  function show(name) {
    for (const [key, el] of Object.entries(screens)) el.classList.toggle("hidden", key !== name);
  }

  function problem(text) {
    screens.problem.textContent = text;
    show("problem");
  }

  // --- the canvas --------------------------------------------------------------------

  function layout() {
    if (!Module._web_resize) return;
    Module._web_resize(window.innerWidth, window.innerHeight, window.devicePixelRatio || 1);
    const v = [0, 1, 2, 3].map((i) => Module._web_viewport(i));
    canvas.style.left = v[0] + "px";
    canvas.style.top = v[1] + "px";
    canvas.style.width = v[2] + "px";
    canvas.style.height = v[3] + "px";
  }
  window.addEventListener("resize", layout);
  // The game rebuilds its WebGL objects when the browser gives a lost context back; without
  // this the browser never would.
  canvas.addEventListener("webglcontextlost", (e) => e.preventDefault());

  function showFrame(pixels, width, height) {
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    if (!context) context = canvas.getContext("2d", { alpha: false });
    const view = new Uint8ClampedArray(Module.HEAPU8.buffer, pixels, width * height * 4);
    context.putImageData(new ImageData(view, width, height), 0, 0);
  }

  // --- input -------------------------------------------------------------------------

  const phases = { pointerdown: 0, pointermove: 1, pointerup: 2, pointercancel: 3 };
  function pointer(e) {
    if (!started) return;
    if (e.type === "pointerdown") {
      if (e.pointerType === "mouse" && e.button !== 0) return;
      canvas.setPointerCapture(e.pointerId);
      canvas.focus();
    }
    const rect = canvas.getBoundingClientRect();
    if (rect.width < 1 || rect.height < 1) return;
    const x = ((e.clientX - rect.left) * canvas.width) / rect.width;
    const y = ((e.clientY - rect.top) * canvas.height) / rect.height;
    Module._web_pointer(phases[e.type], e.pointerId, x, y);
    e.preventDefault();
  }
  for (const type of Object.keys(phases)) canvas.addEventListener(type, pointer);
  canvas.addEventListener("contextmenu", (e) => e.preventDefault());

  window.addEventListener("keydown", (e) => {
    if (!started || e.repeat) return;
    if (e.key === "Escape" || e.key === "Backspace" || e.key === "GoBack") {
      Module._web_back();
      e.preventDefault();
    }
  });

  // The browser's back gesture: an entry of our own is kept on top of the history, so going
  // back reaches the game as the phone's back key does, and the entry is put back.
  function holdHistory() {
    history.pushState({ breezle: true }, "", window.location.href);
  }
  window.addEventListener("popstate", () => {
    if (!started) return;
    Module._web_back();
    holdHistory();
  });

  document.addEventListener("visibilitychange", () => {
    if (!started) return;
    Module._web_visibility(document.hidden ? 1 : 0);
    audio.hidden(document.hidden);
  });

  // --- sound -------------------------------------------------------------------------

  const audio = {
    context: null,
    musicGain: null,
    effectsGain: null,
    decoded: new Map(), // path -> Promise of AudioBuffer
    music: null,
    effects: new Map(), // id -> sound
    heard: [], // the last files that started playing, for tests and the curious
    musicVolume: 1,
    effectsVolume: 1,

    unlock() {
      if (this.context) return;
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      try {
        this.context = new Context();
      } catch (e) {
        console.warn("breezle: no sound:", e);
        return;
      }
      this.musicGain = this.context.createGain();
      this.effectsGain = this.context.createGain();
      this.musicGain.gain.value = this.musicVolume;
      this.effectsGain.gain.value = this.effectsVolume;
      this.musicGain.connect(this.context.destination);
      this.effectsGain.connect(this.context.destination);
      this.context.resume();
    },

    hidden(hidden) {
      if (!this.context) return;
      if (hidden) this.context.suspend();
      else this.context.resume();
    },

    buffer(path) {
      let promise = this.decoded.get(path);
      if (!promise) {
        let bytes;
        try {
          bytes = Module.FS.readFile(path);
        } catch (e) {
          return Promise.reject(new Error("cannot read " + path));
        }
        const copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
        promise = new Promise((resolve, reject) => this.context.decodeAudioData(copy, resolve, reject));
        this.decoded.set(path, promise);
      }
      return promise;
    },

    // A sound: started from `offset` seconds; paused sounds keep their offset.
    make(path, loop, gain, onEnd) {
      const sound = { path, loop, gain, onEnd, buffer: null, source: null, offset: 0, startedAt: 0,
                      paused: false, stopped: false };
      if (!this.context) {
        setTimeout(() => onEnd && onEnd(), 0);
        return sound;
      }
      this.buffer(path).then(
        (buffer) => {
          sound.buffer = buffer;
          if (!sound.stopped && !sound.paused) this.start(sound);
        },
        (e) => {
          console.warn("breezle: sound " + path + " cannot be played:", e && e.message ? e.message : e);
          if (!sound.stopped && onEnd) onEnd();
        });
      return sound;
    },

    start(sound) {
      const source = this.context.createBufferSource();
      source.buffer = sound.buffer;
      source.loop = sound.loop;
      source.connect(sound.gain);
      const offset = sound.buffer.duration > 0 ? sound.offset % sound.buffer.duration : 0;
      source.onended = () => {
        if (sound.source !== source) return;
        sound.source = null;
        if (!sound.loop && !sound.paused && !sound.stopped) {
          sound.stopped = true;
          if (sound.onEnd) sound.onEnd();
        }
      };
      sound.startedAt = this.context.currentTime - offset;
      sound.source = source;
      source.start(0, offset);
      this.heard.push(sound.path);
      if (this.heard.length > 50) this.heard.shift();
    },

    halt(sound) {
      const source = sound.source;
      sound.source = null;
      if (source) {
        try {
          source.stop();
        } catch (e) { /* never started */ }
        source.disconnect();
      }
    },

    pause(sound) {
      if (!sound || sound.paused || sound.stopped) return;
      if (sound.source) sound.offset = this.context.currentTime - sound.startedAt;
      sound.paused = true;
      this.halt(sound);
    },

    resume(sound) {
      if (!sound || !sound.paused || sound.stopped) return;
      sound.paused = false;
      if (sound.buffer) this.start(sound);
    },

    stop(sound) {
      if (!sound) return;
      sound.stopped = true;
      this.halt(sound);
    },

    call(what, id, path, loop, volume) {
      switch (what) {
        case "playMusic":
          this.stop(this.music);
          this.music = this.make(path, loop, this.musicGain, null);
          break;
        case "stopMusic":
          this.stop(this.music);
          this.music = null;
          break;
        case "pauseMusic":
          this.pause(this.music);
          break;
        case "resumeMusic":
          this.resume(this.music);
          break;
        case "musicVolume":
          this.musicVolume = volume;
          if (this.musicGain) this.musicGain.gain.value = volume;
          break;
        case "playEffect":
          this.effects.set(id, this.make(path, loop, this.effectsGain, () => {
            this.effects.delete(id);
            Module._web_effect_finished(id);
          }));
          break;
        case "stopEffect":
          this.stop(this.effects.get(id));
          this.effects.delete(id);
          break;
        case "stopAllEffects":
          for (const sound of this.effects.values()) this.stop(sound);
          this.effects.clear();
          break;
        case "pauseAllEffects":
          for (const sound of this.effects.values()) this.pause(sound);
          break;
        case "resumeAllEffects":
          for (const sound of this.effects.values()) this.resume(sound);
          break;
        case "effectsVolume":
          this.effectsVolume = volume;
          if (this.effectsGain) this.effectsGain.gain.value = volume;
          break;
      }
    },
  };

  // --- pictures for the player (the share button and the photo) ------------------------

  function download(name, type, bytes) {
    try {
      const url = URL.createObjectURL(new Blob([bytes], { type }));
      const link = document.createElement("a");
      link.href = url;
      link.download = name;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(url), 60000);
      return true;
    } catch (e) {
      console.warn("breezle: download failed:", e);
      return false;
    }
  }

  // The share sheet where the browser has one for files (a tablet's), else a download. A sheet
  // the player closes is an answer; one the browser refuses gives the download.
  function offerPicture(name, type, bytes) {
    let file = null;
    try {
      file = new File([bytes], name, { type });
    } catch (e) {
      file = null;
    }
    if (file && navigator.canShare && navigator.share && navigator.canShare({ files: [file] })) {
      navigator.share({ files: [file], title: "Breezle" }).catch((e) => {
        if (!e || e.name !== "AbortError") download(name, type, bytes);
      });
      return true;
    }
    return download(name, type, bytes);
  }

  // --- the message card and the language bar ----------------------------------------------

  function showCard(title, text) {
    console.debug("breezle: card: " + title + ": " + text);
    card.title.textContent = title;
    card.text.textContent = text;
    card.box.lang = language;
    card.box.classList.remove("hidden");
  }
  card.box.addEventListener("pointerdown", (e) => {
    card.box.classList.add("hidden");
    e.preventDefault();
  });

  let language = "en";
  function wantLanguage(code) {
    language = code;
    document.documentElement.lang = code;
    breezleLoader.wantLanguage(code, (share) => {
      fetching.classList.toggle("hidden", share === null);
      if (share !== null) fetchingFill.style.width = (share * 100).toFixed(1) + "%";
    });
  }

  // --- start -------------------------------------------------------------------------

  let started = false;
  function start() {
    if (started) return;
    started = true;
    audio.unlock();
    show(null);
    holdHistory();
    canvas.focus();
    Module._web_start();
    layout();
  }
  document.getElementById("start").addEventListener("click", start);

  Module.arguments = args;
  Module.breezleAudio = audio;
  Module.breezlePage = {
    manual,
    showFrame,
    offerPicture,
    showCard,
    wantLanguage,
    ready() {
      layout();
      show("tap");
      window.breezleReady = true;
      window.breezleReadyMs = performance.now();
    },
    // For tests and the curious: mean milliseconds of drawing a frame and of a game step.
    frameTimes() {
      return { drawMs: Module._web_frame_ms(0), stepMs: Module._web_frame_ms(1) };
    },
  };
  function loading(share) {
    fill.style.width = (share * 100).toFixed(1) + "%";
    statusLine.textContent = "Loading… " + Math.round(share * 100) + "%";
  }
  Module.onAbort = (what) => problem("The game stopped: " + what + ". Reload the page to play again.");
  // The game's log is for the curious; the page warns of real problems itself.
  Module.printErr = (text) => console.debug(text);
  Module.print = (text) => console.debug(text);
  if (typeof WebAssembly !== "object") {
    problem("This browser cannot run the game (no WebAssembly).");
    return;
  }
  breezleLoader.start(loading, (e) => {
    console.warn("breezle: the game cannot be loaded:", e);
    problem("The game could not be loaded. Check the connection and reload the page.");
  });
})();

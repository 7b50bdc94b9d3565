// The page's side of the game module (emscripten --pre-js): the saved
// game's browser storage, the page's hook for tests and tools
// (window.wildfang) and the loading bar.
//
// Saves: the data folder is IndexedDB's (IDBFS). It is read in before the
// game starts. Every change under it marks it dirty; after each frame a
// dirty folder is written out (FS.syncfs). While a write-out is in flight
// the game holds its frames, so that nothing the game shows next is
// acknowledged before the browser has it; a storage the browser refuses
// (private mode, a full quota) is said on screen once, and the game plays on
// in memory.
var Module = typeof Module !== 'undefined' ? Module : {};

Module.wildfangDataDir = '/data';

Module.wildfangStorage = {
  busy: false,       // a write-out is in flight
  dirty: false,      // changed since the last write-out began
  failed: false,     // the browser refused the storage: in memory from now on
  writes: 0,         // write-outs done (tests and tools)
  patienceMs: 10000, // how long a write-out may take before it counts as refused
  refuse: function (why) {
    if (this.failed) return;
    this.failed = true;
    this.busy = false;
    this.dirty = false;
    if (typeof console !== 'undefined') console.warn('wildfang: the browser refused its storage: ' + why);
    Module.wildfangNotice('Your progress cannot be saved in this browser (a private window, or its ' +
      'storage is full); the game plays on, and keeps it until the page closes.');
  },
  flush: function () {
    var s = this;
    if (s.failed || s.busy || !s.dirty) return;
    s.busy = true;
    s.dirty = false;
    var answered = false;
    // A browser that never confirms a write-out must not hold the game for
    // good: after a while it counts as a refusal, and the game plays on.
    var timer = setTimeout(function () {
      if (!answered) s.refuse('no answer to a save within ' + (s.patienceMs / 1000) + ' s');
    }, s.patienceMs);
    FS.syncfs(false, function (err) {
      answered = true;
      clearTimeout(timer);
      if (s.failed) return;
      s.busy = false;
      if (err) { s.refuse(String(err.message || err.errno || err)); return; }
      s.writes++;
      // Changed again while this write-out ran: the next frame writes again.
    });
  },
};

// A short line over the game, once (the page's notice element).
Module.wildfangNotice = function (text) {
  var el = typeof document !== 'undefined' && document.getElementById('notice');
  if (el) { el.textContent = text; el.style.display = 'block'; }
  if (typeof console !== 'undefined') console.warn('wildfang: ' + text);
};

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var dir = Module.wildfangDataDir;
  var storage = Module.wildfangStorage;
  FS.mkdir(dir);
  try {
    FS.mount(IDBFS, {}, dir);
  } catch (e) {
    storage.refuse('no IndexedDB');
    return;
  }
  // Every change under the data folder marks it dirty.
  var under = function (path) {
    return typeof path === 'string' && (path === dir || path.indexOf(dir + '/') === 0);
  };
  var mark = function () { storage.dirty = true; };
  var wrap = function (name, pathOf) {
    var original = FS[name];
    if (typeof original !== 'function') return;
    FS[name] = function () {
      var result = original.apply(FS, arguments);
      try { if (under(pathOf.apply(null, arguments))) mark(); } catch (e) { /* not ours */ }
      return result;
    };
  };
  wrap('write', function (stream) { return stream && stream.path; });
  wrap('rename', function (from) { return from; });
  wrap('unlink', function (path) { return path; });
  wrap('rmdir', function (path) { return path; });
  wrap('mkdir', function (path) { return path; });
  wrap('truncate', function (path) { return path; });
  wrap('ftruncate', function (fd) { var s = FS.getStream(fd); return s && s.path; });
  addRunDependency('wildfang-storage');
  var done = false;
  var ready = function (err) {
    if (done) return;
    done = true;
    if (err) storage.refuse(String(err.message || err.errno || err));
    removeRunDependency('wildfang-storage');
  };
  try {
    FS.syncfs(true, ready);
  } catch (e) {
    ready(e);
  }
  // A browser that never answers (some private modes) must not hold the game.
  setTimeout(function () { if (!done) ready('the browser did not answer'); }, 5000);
});

// The loading bar: the packed data's progress.
Module.setStatus = function (text) {
  var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
  var bar = typeof document !== 'undefined' && document.getElementById('progress');
  if (bar && m) bar.style.width = (100 * Number(m[1]) / Math.max(1, Number(m[2]))) + '%';
};

// window.wildfang: the hook of tests and tools, set once the first frame is drawn.
Module.wildfangReady = function () {
  var call = function (name, ret, types, args) { return Module.ccall(name, ret, types, args); };
  var parse = function (text) { return text ? JSON.parse(text) : null; };
  var storage = Module.wildfangStorage;
  var acknowledged = null;
  var hook = {
    ready: true,
    // The game's state as the browser's storage has it: while a write-out
    // is in flight, the state from before it.
    state: function () {
      if (!acknowledged || !(storage.busy || storage.dirty)) acknowledged = parse(call('wf_state', 'string', [], []));
      return acknowledged;
    },
    run: function (line) { return call('wf_run', 'string', ['string'], [String(line)]); },
    rect: function (name) { return parse(call('wf_rect', 'string', ['string'], [String(name)])); },
    creaturePosition: function () { return parse(call('wf_creature_position', 'string', [], [])); },
    storage: storage,
  };
  window.wildfang = hook;
  var loading = document.getElementById('loading');
  if (loading) loading.style.display = 'none';
  window.dispatchEvent(new Event('wildfang-ready'));
};

// The game's sound through Web Audio: the game mixes a little ahead each
// frame and hands the samples here, which plays them back to back. Browsers
// start sound only after a touch or a key, so the context is resumed then;
// a hidden page suspends it.
Module.wildfangAudio = (function () {
  var Context = typeof window !== 'undefined' && (window.AudioContext || window.webkitAudioContext);
  if (!Context) return null;
  var ctx = null;
  try { ctx = new Context(); } catch (e) { return null; }
  var next = 0;
  var hidden = false;
  return {
    rate: function () { return ctx.sampleRate; },
    // Seconds queued ahead of what plays now; -1 while nothing can be heard.
    queued: function () {
      if (ctx.state !== 'running') return -1;
      return Math.max(0, next - ctx.currentTime);
    },
    play: function (ptr, frames, channels) {
      var buffer = ctx.createBuffer(channels, frames, ctx.sampleRate);
      var samples = HEAPF32.subarray(ptr >> 2, (ptr >> 2) + frames * channels);
      for (var c = 0; c < channels; c++) {
        var out = buffer.getChannelData(c);
        for (var i = 0; i < frames; i++) out[i] = samples[i * channels + c];
      }
      var source = ctx.createBufferSource();
      source.buffer = buffer;
      source.connect(ctx.destination);
      var at = Math.max(next, ctx.currentTime + 0.01);
      source.start(at);
      next = at + frames / ctx.sampleRate;
    },
    pause: function (isHidden) {
      hidden = !!isHidden;
      if (hidden) { ctx.suspend(); } else { ctx.resume(); }
      next = 0;
    },
    unlock: function () {
      if (!hidden && ctx.state === 'suspended') ctx.resume();
    },
  };
})();

// Runs before the game's program: the page's address becomes the program's options, the player's data
// folder comes back from IndexedDB, and a script asked for is fetched from the folder beside the page.
//
//   ?script=NAME   the scripted driver on scripts/NAME (a folder of its own unless ?store= is given)
//   ?store=NAME    a data folder of that name instead of the player's (tests keep theirs apart)
//   ?trace=1       every store write the game reports durable goes to window.vexilor.stored
//   ?seed=N  ?language=NAME  ?device=phone|tablet|WxH@DPI
(function() {
  var params = new URLSearchParams(location.search);
  var page = window.vexilor || (window.vexilor = {});
  page.stored = page.stored || [];
  // What the program and this page say, kept for whoever watches the page.
  page.log = [];
  var keep = function(line) {
    page.log.push(line);
    if (page.log.length > 2000) page.log.splice(0, 1000);
  };
  Module.print = function(text) { keep(text); console.log(text); };
  Module.printErr = function(text) { keep(text); console.warn(text); };
  var args = [];
  var safe = /^[A-Za-z0-9_.-]{1,80}$/;
  ['seed', 'language', 'device'].forEach(function(name) {
    if (params.has(name)) args.push('--' + name, params.get(name));
  });
  if (params.has('trace')) args.push('--trace-store');
  var storeName = params.get('store');
  if (storeName !== null && (!safe.test(storeName) || storeName.indexOf('..') >= 0)) storeName = null;
  var script = params.get('script');
  // A script that cannot be played says why on the page, in place of the result it would have had.
  var scriptProblem = null;
  if (script !== null && (!safe.test(script) || script.indexOf('..') >= 0)) {
    scriptProblem = 'no such script name';
    Module.printErr('page: no such script name: ' + script);
    script = '-';
  }
  var dir = '/vexilor' + (storeName ? '-' + storeName : '');
  if (script) {
    args.push('--script', '/scripts/' + script);
    if (storeName) args.push('--data-dir', dir);
  }
  Module.arguments = (Module.arguments || []).concat(args);

  // The script's text, asked for at once, written into the page's file system before the program starts.
  var scriptText = script && !scriptProblem ? fetch('scripts/' + script, {cache: 'no-cache'}).then(function(r) {
    return r.ok ? r.text() : Promise.reject(new Error('HTTP ' + r.status));
  }) : null;
  page.scriptDone = function(result) {
    result.name = params.get('script');
    if (scriptProblem && !result.ok) result.message = scriptProblem;
    page.script = result;
    if (Module.vxScriptDone) Module.vxScriptDone(result);
  };

  // The data folder: MEMFS kept in IndexedDB. Every change to it is counted, and each file changed gets a
  // stamp that no earlier version of it had, so that a flush never takes a changed file for the one already
  // kept. A flush writes every file whose stamp differs, in one transaction; `durable` is the count of
  // changes that the last completed flush holds.
  var store = Module.vxStore = {
    dir: dir, persistent: false, changes: 0, durable: 0, flushing: false, lastStamp: 0, failures: 0,
    flush: function() {
      if (!store.persistent || store.flushing || store.changes === store.durable) return;
      var upTo = store.changes;
      store.flushing = true;
      FS.syncfs(false, function(err) {
        store.flushing = false;
        if (err) {
          if (store.failures++ % 100 === 0) Module.printErr('store: cannot write to IndexedDB: ' + err);
          setTimeout(store.flush, Math.min(2000, 50 * store.failures));
          return;
        }
        store.failures = 0;
        store.durable = upTo;
        store.flush(); // what changed meanwhile
      });
    },
  };
  var stamp = function(node) {
    store.changes++;
    if (node) node.timestamp = store.lastStamp = Math.max(Date.now(), store.lastStamp + 1);
  };
  var inside = function(path) {
    path = PATH_FS.resolve(path);
    return path === dir || path.indexOf(dir + '/') === 0;
  };
  var watch = function() {
    var write = FS.write;
    FS.write = function(stream) {
      var n = write.apply(this, arguments);
      if (stream.node && stream.node.mount && stream.node.mount.mountpoint === dir) stamp(stream.node);
      return n;
    };
    var truncate = FS.truncate;
    FS.truncate = function(path) {
      var r = truncate.apply(this, arguments);
      var node = typeof path === 'string' ? (inside(path) ? FS.lookupPath(path).node : null) : path;
      if (node && node.mount && node.mount.mountpoint === dir) stamp(node);
      return r;
    };
    ['unlink', 'rename', 'mkdir', 'rmdir', 'mknod', 'symlink'].forEach(function(name) {
      var f = FS[name];
      FS[name] = function(path, other) {
        var r = f.apply(this, arguments);
        if ((typeof path === 'string' && inside(path)) || (typeof other === 'string' && inside(other))) stamp(null);
        return r;
      };
    });
    var now = function() { store.flush(); };
    document.addEventListener('visibilitychange', now);
    window.addEventListener('pagehide', now);
  };

  // The folder's lock and its database: asked for by the page as it loads (index.html), or, for another
  // folder, here as soon as this script has run, together either way, so that IndexedDB answers while the
  // program's code is still downloading and compiling. The promise says whether this page holds the folder.
  var early = window.vexilorEarly || {};
  var held = null;
  var holdFolder = function() {
    var mine = early.dir === dir;
    // Kept by IDBFS for the folder's mount; an error shows when the folder is read. Opening is no use of the
    // folder: that waits for the lock.
    var opened = (mine && early.db ? early.db : Promise.resolve(null)).then(function(db) {
      if (db && IDBFS.DB_VERSION === early.dbVersion && !IDBFS.dbs[dir]) IDBFS.dbs[dir] = db;
      else if (db) db.close();
      return new Promise(function(resolve) { IDBFS.getDB(dir, function() { resolve(); }); });
    });
    // One page at a time keeps the folder (index.html's lockFolder); a page without it keeps nothing.
    var locked = mine && early.locked ? early.locked :
                 early.lockFolder ? early.lockFolder(dir) : Promise.resolve(false);
    // A page without the folder never plays a fresh game as if it were the player's: it says that the game
    // is open in another tab, and starts once the player takes it over from there.
    held = Promise.all([locked, opened]).then(function(both) {
      if (both[0] || !early.takeOver) return both[0];
      Module.printErr('store: the game is open in another tab, which keeps the progress');
      return early.takeOver(dir);
    });
    // Asked by another tab taking the game over: this one stops, writes what it changed, then lets go.
    early.giveAway = function(release) {
      if (Module.calledRun) Module.ccall('vx_page_stop', null, [], []);
      var audio = Module.SDL2 && Module.SDL2.audioContext;
      if (audio && audio.suspend) audio.suspend();
      var written = function() {
        if (store.flushing) return setTimeout(written, 20);
        if (!store.persistent || store.changes === store.durable) return release();
        FS.syncfs(false, function() { release(); });
      };
      written();
    };
  };

  // The canvas's WebGL context, made by the page as it loads (index.html), is the one the program's request
  // gets back: the browser gives every later request the first one's kind, so a request of another kind is
  // told in the log.
  var watchContext = function() {
    var canvas = Module.canvas;
    if (!canvas || !canvas.getContext || !early.glKind) return;
    var getContext = canvas.getContext;
    canvas.getContext = function(type, kind) {
      early.taken = true;
      var differs = !early.gl ? [] : type !== 'webgl' ? [type] : Object.keys(kind || {}).filter(function(key) {
        return key !== 'majorVersion' && key !== 'minorVersion' && kind[key] !== early.glKind[key];
      });
      if (differs.length)
        Module.printErr('page: the program asks for a canvas context unlike the one made early (' +
                        differs.join(', ') + '); it gets the early one');
      return getContext.apply(canvas, arguments);
    };
  };

  // After this script, which has asked for the program's code and data by then.
  Promise.resolve().then(function() {
    if (!script || storeName) holdFolder();
  });
  watchContext();
  if (early.startContext) early.startContext();

  Module.preRun = [].concat(Module.preRun || []);
  Module.preRun.push(function() {
    if (scriptText) {
      addRunDependency('vexilor-script');
      scriptText.then(function(text) {
        FS.mkdir('/scripts');
        FS.writeFile('/scripts/' + script, text);
      }).catch(function(e) {
        scriptProblem = 'cannot fetch it (' + e.message + ')';
        Module.printErr('page: cannot fetch the script ' + script + ': ' + e);
      }).finally(function() { removeRunDependency('vexilor-script'); });
    }
    if (script && !storeName) return; // a script on a folder of its own needs no stored one
    if (!held) holdFolder();
    FS.mkdir(dir);
    addRunDependency('vexilor-store');
    held.then(function(holds) {
      if (!holds) return removeRunDependency('vexilor-store');
      try {
        FS.mount(IDBFS, {}, dir);
      } catch (e) {
        Module.printErr('store: no IndexedDB here: ' + e);
        removeRunDependency('vexilor-store');
        return;
      }
      FS.syncfs(true, function(err) {
        if (err) {
          Module.printErr('store: the browser keeps no storage for this page: ' + err);
        } else {
          store.persistent = true;
          watch();
        }
        removeRunDependency('vexilor-store');
      });
    });
  });

  // What the page shows, for whoever watches it (the browser tests): see vx_page_query.
  page.query = function(what, name) {
    if (!Module.calledRun) return null;
    return JSON.parse(Module.ccall('vx_page_query', 'string', ['string', 'string'], [what, name]));
  };
  // The point at the centre of an object or an overlay's control, in the page's CSS pixels.
  page.locate = function(name) {
    var p = page.query('locate', name);
    if (!p) return null;
    var box = Module.canvas.getBoundingClientRect();
    return {x: box.left + p.x, y: box.top + p.y};
  };
})();

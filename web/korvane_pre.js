// korvane_pre.js — the file side of the page, inside the program's module (linked
// with --pre-js, so it sees FS and IDBFS). On the main thread only (the workers of the
// game's threads load the same script and use the main thread's files):
// - before main: the core pack's files (what the title needs) written under /assets,
//   and /data mounted on IndexedDB and filled from it;
// - every file the game writes under /data (high scores, preferences, settings,
//   replays, the player's levels) is synced back to IndexedDB at once, whatever code
//   wrote it: closing a file opened for writing, a rename, a removal all count;
// - a GIF recording, once its file is closed, is offered as a download and dropped
//   from the page's memory;
// - the late packs (the other screens' files, the music, the intro's and the finale's
//   frames) are written when the page has them;
// - an asset the game looks for before its pack has come is noted (missedAssets).
if (typeof document !== 'undefined') {
  var korvane = Module.korvane = Module.korvane || {};
  korvane.steps = 0;          // game steps run (60 a second)
  korvane.calls = 0;          // calls from the display's refresh
  korvane.syncs = 0;          // syncs to IndexedDB finished
  korvane.syncErrors = 0;
  korvane.downloads = [];     // GIF recordings offered
  korvane.filesWritten = {};  // pack name -> 1 once its files are in
  korvane.shipped = korvane.shipped || {};  // '/assets/...' -> its pack (the page fills it)
  // Assets of the site the game looked for before their pack had come, each
  // {path, pack, state, started}: none is expected (the game waits for a pack's files
  // before it opens them), so the page's tests check that this stays empty.
  korvane.missedAssets = [];
  var writingPack = false;

  korvane.makeFolders = function (path) {
    var parts = path.split('/').filter(function (p) { return p.length > 0; });
    var at = '';
    for (var i = 0; i < parts.length; i++) {
      at += '/' + parts[i];
      try { FS.mkdir(at); } catch (e) { /* there already */ }
    }
  };

  // A pack's files into the file system. The files keep views into the pack's bytes
  // (no copy): the pack stays in memory as long as its files do.
  korvane.writePack = function (name, entries, bytes) {
    writingPack = true;  // the file system's own look-ups of the files it creates
    for (var i = 0; i < entries.length; i++) {
      var path = '/' + entries[i][0], offset = entries[i][1], size = entries[i][2];
      korvane.makeFolders(path.substring(0, path.lastIndexOf('/')));
      FS.writeFile(path, bytes.subarray(offset, offset + size), { canOwn: true });
    }
    writingPack = false;
    korvane.filesWritten[name] = 1;
  };

  var syncing = false, syncAgain = false;
  korvane.syncData = function () {
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) { korvane.syncErrors++; console.warn('korvane: saving data/ to IndexedDB failed', err); }
      else korvane.syncs++;
      if (syncAgain) { syncAgain = false; korvane.syncData(); }
    });
  };

  var syncQueued = false;
  function dataChanged() {
    // One sync for all the writes of a save (temporary file, write, rename).
    if (syncQueued) return;
    syncQueued = true;
    setTimeout(function () { syncQueued = false; korvane.syncData(); }, 0);
  }

  function absolute(path) {
    path = String(path);
    return path.charAt(0) === '/' ? path : PATH.join2(FS.cwd(), path);
  }
  function inData(path) {
    return path === '/data' || path.indexOf('/data/') === 0;
  }

  function offerDownload(path) {
    var data;
    try { data = FS.readFile(path); } catch (e) { return; }
    var name = path.substring(path.lastIndexOf('/') + 1);
    var url = URL.createObjectURL(new Blob([data], { type: 'image/gif' }));
    korvane.downloads.push(name);
    if (korvane.onDownload) korvane.onDownload(name, url, data.length);
    try { FS.unlink(path); } catch (e) { /* gone already */ }
  }

  // Every look-up of a path goes through FS.lookupPath (open, stat, access); one that
  // fails for a file the site ships was made before that file's pack came. The game
  // also looks for files the site does not ship (the animations' frames it draws
  // itself), which are no fault.
  function watchAssetLookups() {
    var lookupPath = FS.lookupPath;
    FS.lookupPath = function (path) {
      try {
        return lookupPath.apply(FS, arguments);
      } catch (e) {
        var p = writingPack ? '' : absolute(path);
        var pack = p && korvane.shipped[p];
        if (pack && !korvane.filesWritten[pack] && korvane.missedAssets.length < 100) {
          korvane.missedAssets.push({ path: p, pack: pack, state: korvane.state === undefined ? -1 : korvane.state,
                                      started: korvane.started ? 1 : 0 });
        }
        throw e;
      }
    };
  }

  function watchWrites() {
    var close = FS.close;
    FS.close = function (stream) {
      var path = stream && stream.path ? absolute(stream.path) : '';
      var writing = stream && (stream.flags & 3) !== 0;  // O_WRONLY or O_RDWR
      var result = close.apply(FS, arguments);
      if (writing && path) {
        if (inData(path)) dataChanged();
        else if (/\.gif$/i.test(path)) offerDownload(path);
      }
      return result;
    };
    var rename = FS.rename;
    FS.rename = function (from, to) {
      var result = rename.apply(FS, arguments);
      if (inData(absolute(from)) || inData(absolute(to))) dataChanged();
      return result;
    };
    ['unlink', 'rmdir', 'mkdir'].forEach(function (name) {
      var original = FS[name];
      FS[name] = function (path) {
        var result = original.apply(FS, arguments);
        if (inData(absolute(path))) dataChanged();
        return result;
      };
    });
  }

  Module.preRun = Module.preRun || [];
  if (typeof Module.preRun === 'function') Module.preRun = [Module.preRun];
  Module.preRun.push(function () {
    var core = korvane.corePack;
    if (core) korvane.writePack('core', core.entries, core.bytes);
    watchAssetLookups();
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    addRunDependency('korvane-data');
    FS.syncfs(true, function (err) {
      if (err) console.warn('korvane: reading data/ from IndexedDB failed', err);
      watchWrites();
      removeRunDependency('korvane-data');
    });
  });

  // The files under /data with their sizes ({ 'korvane.scr': 960, 'replays/': 0, ... }):
  // for the page's tests and for a look from the browser's console.
  korvane.dataFiles = function () {
    var found = {};
    (function walk(dir, prefix) {
      FS.readdir(dir).forEach(function (name) {
        if (name === '.' || name === '..') return;
        var path = dir + '/' + name, st = FS.stat(path);
        if (FS.isDir(st.mode)) { found[prefix + name + '/'] = 0; walk(path, prefix + name + '/'); }
        else found[prefix + name] = st.size;
      });
    })('/data', '');
    return found;
  };

  // The page going away: the settings and tables written and synced now (the game
  // writes the high scores at once; this keeps volumes and settings too).
  korvane.saveNow = function () {
    if (!Module._KorvaneSaveFiles || !korvane.started) return;
    Module._KorvaneSaveFiles();
    korvane.syncData();
  };
}

// The page around the game (tarmac.js, tarmac.wasm, tarmac.data): the command line from the
// address, the progress store on IndexedDB, full screen and landscape on the first tap, the
// state for tests, and the service worker that lets the game play offline.
'use strict';

(function () {
  // Where the progress store lives in the browser's file system; IndexedDB keeps it.
  const DATA_DIR = '/data';
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const noticeBox = document.getElementById('notice');
  const stateBox = document.getElementById('tarmac-state');

  function notice(text) {
    console.warn('tarmac: ' + text);
    noticeBox.textContent = text;
    noticeBox.hidden = false;
    setTimeout(() => { noticeBox.hidden = true; }, 8000);
  }

  // The address's parameters are the command line's options: ?scene=2&autopilot=1&ads=none&seed=1
  // gives "play 2 --autopilot --ads none --seed 1".
  function commandLine(query) {
    const params = new URLSearchParams(query);
    const args = ['play'];
    if (params.has('scene')) args.push(params.get('scene'));
    const flags = { autopilot: '--autopilot', 'debug-shapes': '--debug-shapes' };
    for (const [name, option] of Object.entries(flags)) {
      const v = params.get(name);
      if (v !== null && v !== '0' && v !== 'false') args.push(option);
    }
    for (const name of ['ads', 'ads-delay', 'seed', 'build', 'dt', 'fixed-dt']) {
      if (params.has(name)) args.push('--' + name, params.get(name));
    }
    args.push('--data-dir', DATA_DIR);
    // The window starts at the page's size; SDL follows the page's resizes from there on.
    args.push('--size', Math.max(1, window.innerWidth) + 'x' + Math.max(1, window.innerHeight));
    return args;
  }

  // Copies the data folder to IndexedDB after every committed write (the game calls this) and
  // when the page is hidden. One copy at a time; a write during a copy is copied after it. A copy
  // can fail when the store's journal comes and goes under it: it is tried again, and only a
  // store that keeps failing is given up, with one notice (the game plays on, in memory).
  const RETRIES = 5;
  let storeKept = true;
  let syncing = false;
  let again = false;
  let failures = 0;
  function keepFiles() {
    if (!storeKept) return;
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, (err) => {
      syncing = false;
      if (err) {
        console.warn('tarmac: copying the progress to IndexedDB failed: ' + err);
        if (++failures > RETRIES) {
          storeKept = false;
          notice('Progress cannot be saved in this browser: the game plays on and keeps it until the page closes.');
          return;
        }
        setTimeout(keepFiles, 100 * failures);
        return;
      }
      failures = 0;
      if (again) { again = false; keepFiles(); }
    });
  }
  document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') keepFiles(); });
  window.addEventListener('pagehide', keepFiles);

  // Full screen and landscape on the first tap, where the browser allows it.
  function goFullScreen() {
    const root = document.documentElement;
    const request = root.requestFullscreen || root.webkitRequestFullscreen;
    if (!request || document.fullscreenElement) return;
    Promise.resolve(request.call(root, { navigationUI: 'hide' }))
      .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock('landscape'))
      .catch(() => {});
  }
  canvas.addEventListener('touchend', goFullScreen, { once: true });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());

  // SDL puts a mouse press where the last move left the pointer. A press that comes without a
  // move to it (a tap on a touch pad, a click sent by a program) would land there instead, on
  // whatever the last move was over: the page moves the pointer to the press first.
  let pointerAt = null;
  window.addEventListener('mousemove', (e) => { pointerAt = [e.clientX, e.clientY]; }, true);
  for (const kind of ['mousedown', 'mouseup']) {
    window.addEventListener(kind, (e) => {
      if (e.target !== canvas || (pointerAt && pointerAt[0] === e.clientX && pointerAt[1] === e.clientY)) return;
      canvas.dispatchEvent(new MouseEvent('mousemove', {
        clientX: e.clientX, clientY: e.clientY, screenX: e.screenX, screenY: e.screenY, buttons: e.buttons, bubbles: true,
      }));
    }, true);
  }

  let firstState = true;
  window.Module = {
    canvas: canvas,
    arguments: commandLine(location.search),
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    preRun: [() => {
      FS.mkdir(DATA_DIR);
      try {
        FS.mount(IDBFS, {}, DATA_DIR);
      } catch (e) {
        storeKept = false;
        notice('Progress cannot be saved in this browser: the game plays on and keeps it until the page closes.');
        return;
      }
      addRunDependency('stored progress');
      FS.syncfs(true, (err) => {
        if (err) {
          storeKept = false;
          notice('Stored progress cannot be read in this browser: the game plays on and keeps it until the page closes.');
        }
        removeRunDependency('stored progress');
      });
    }],
    onRuntimeInitialized: () => { callMain(Module.arguments); },
    tarmacKeepFiles: keepFiles,
    tarmacState: (json) => {
      stateBox.textContent = json;
      if (firstState) {
        firstState = false;
        window.tarmacFirstFrameMs = performance.now();
        loading.hidden = true;
      }
    },
    setStatus: (text) => { if (text) loading.textContent = text; },
    onAbort: (what) => notice('The game stopped: ' + what),
  };
  window.tarmacCommandLine = Module.arguments;

  if ('serviceWorker' in navigator && window.isSecureContext) {
    navigator.serviceWorker.register('sw.js').catch((e) => console.warn('tarmac: no offline copy: ' + e));
  }
})();

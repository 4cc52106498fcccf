// Runs the web build's game under node, as the desktop executable runs: for measurements of the
// WebAssembly build without a browser (the headless commands need no window).
//
//   node web/node_run.js build-web run 11 --frames 600
//
// Prints how long main took, in milliseconds, on the last line ("main: 1234 ms"). Files it wrote
// can be copied out: TARMAC_COPY_OUT=/out:/tmp/web-out node web/node_run.js build-web road export ...
'use strict';
const fs = require('fs');
const path = require('path');

const dir = path.resolve(process.argv[2] || 'build-web');
const args = process.argv.slice(3);
globalThis.Module = {
  locateFile: (file) => path.join(dir, file),
  // The loader would fetch() the module, which node's fetch refuses for a file path.
  instantiateWasm(imports, done) {
    WebAssembly.instantiate(fs.readFileSync(path.join(dir, 'tarmac.wasm')), imports)
      .then((result) => done(result.instance, result.module));
    return {};
  },
  onRuntimeInitialized() {
    const start = performance.now();
    const status = globalThis.Module.callMain(args);
    console.log(`main: ${(performance.now() - start).toFixed(0)} ms`);
    // TARMAC_COPY_OUT=FROM:TO copies the files the game wrote to FROM (in its own file system,
    // which lives in memory) to the folder TO, to compare them with the desktop build's.
    if (process.env.TARMAC_COPY_OUT) {
      const [from, to] = process.env.TARMAC_COPY_OUT.split(':');
      fs.mkdirSync(to, { recursive: true });
      for (const name of globalThis.FS.readdir(from)) {
        if (name === '.' || name === '..') continue;
        fs.writeFileSync(path.join(to, name), globalThis.FS.readFile(from + '/' + name));
      }
    }
    process.exitCode = status || 0;
  },
};
// Run as a page's script would be, at the top level, where it finds the Module above (require()
// would wrap it in a function of its own).
globalThis.require = require;
globalThis.__dirname = dir;
require('vm').runInThisContext(fs.readFileSync(path.join(dir, 'tarmac.js'), 'utf8'), { filename: 'tarmac.js' });

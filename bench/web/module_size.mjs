// The web module's download: kaln_web.wasm and kaln_web.js, each gzipped at the highest level
// as a web server would send them, against the 300 KB the page may take.
import { readFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import path from 'node:path';
import { moduleDir } from '../../tests/web/load_module.mjs';

const LIMIT = 300 * 1024;
let total = 0;
for (const name of ['kaln_web.wasm', 'kaln_web.js']) {
  const bytes = readFileSync(path.join(moduleDir(), name));
  const gzipped = gzipSync(bytes, { level: 9 }).length;
  total += gzipped;
  console.log(`${name}: ${bytes.length} bytes, ${gzipped} gzipped`);
}
console.log(`module gzipped: ${total} bytes (${(total / 1024).toFixed(1)} KB of ${LIMIT / 1024} KB)`);
process.exitCode = total <= LIMIT ? 0 : 1;

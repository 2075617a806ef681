// Loads the web module (build/web/kaln_web.js) in Node. The .wasm bytes are handed in, so the
// loader needs neither fetch nor a file system of its own.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const SOURCE_DIR = path.resolve(here, '..', '..');

export function moduleDir() {
  return process.env.KALN_WEB_DIR || path.join(SOURCE_DIR, 'build', 'web');
}

export async function loadModule(dir = moduleDir()) {
  const require = createRequire(import.meta.url);
  const create = require(path.join(dir, 'kaln_web.js'));
  return create({ wasmBinary: readFileSync(path.join(dir, 'kaln_web.wasm')) });
}

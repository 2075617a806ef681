// Bundles the page: the web module (build/web/kaln_web.js and .wasm), three.js, the page's
// code, its styles and the language files into one script, dist/kaln3d.js, and the page
// around it, dist/kaln3d.html, which `kaln3d --export-html` fills with a construction.
//   node build.mjs [--module DIR] [--out DIR]

import { build } from 'esbuild';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
function option(name, fallback) {
  const i = args.indexOf(name);
  return i >= 0 && args[i + 1] ? path.resolve(args[i + 1]) : fallback;
}
const moduleDir = option('--module', path.resolve(here, '..', 'build', 'web'));
const outDir = option('--out', path.join(here, 'dist'));

// The place of the construction in the page, and the page's title; --export-html replaces
// both (src/cli/export_html_command.cpp looks for exactly these).
export const CONSTRUCTION_SLOT = '<script type="application/x-kaln3d" id="kaln3d-construction" data-name=""></script>';
export const TITLE_SLOT = '<title>KALN 3D</title>';

// The module's loader as an ES module; the branches it keeps for Node never run in a page.
const moduleGlue = readFileSync(path.join(moduleDir, 'kaln_web.js'), 'utf8');
const modulePlugin = {
  name: 'kaln-web-module',
  setup(b) {
    b.onResolve({ filter: /^kaln-web-(module|wasm)$/ }, (a) => ({ path: a.path, namespace: 'kaln' }));
    b.onLoad({ filter: /^kaln-web-module$/, namespace: 'kaln' }, () => ({
      contents: `const factory = (function () {\n  var module, exports;\n${moduleGlue}\n  return createKalnModule;\n})();\nexport default factory;\n`,
      loader: 'js',
    }));
    b.onLoad({ filter: /^kaln-web-wasm$/, namespace: 'kaln' }, () => ({
      contents: readFileSync(path.join(moduleDir, 'kaln_web.wasm')),
      loader: 'binary',
    }));
  },
};

const result = await build({
  entryPoints: [path.join(here, 'src', 'main.js')],
  bundle: true,
  format: 'iife',
  platform: 'browser',
  target: ['es2020'],
  minify: true,
  legalComments: 'none',
  write: false,
  external: ['fs', 'path', 'crypto', 'ws', 'worker_threads', 'url', 'module'],
  loader: { '.lng': 'binary', '.css': 'text' },
  plugins: [modulePlugin],
  logLevel: 'warning',
});
const script = result.outputFiles[0].text;

mkdirSync(outDir, { recursive: true });
writeFileSync(path.join(outDir, 'kaln3d.js'), script);

// Inline, a "</script" inside the script would end it.
const inline = script.replace(/<\/script/gi, '<\\/script');
const page = `<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="generator" content="KALN 3D">
${TITLE_SLOT}
<style>html, body { margin: 0; height: 100%; } body > .kaln3d { height: 100vh; border: 0; }</style>
</head>
<body>
<div class="kaln3d"></div>
${CONSTRUCTION_SLOT}
<script>${inline}</script>
</body>
</html>
`;
writeFileSync(path.join(outDir, 'kaln3d.html'), page);
console.log(`web page: ${path.join(outDir, 'kaln3d.html')} (${Math.round(page.length / 1024)} KB)`);

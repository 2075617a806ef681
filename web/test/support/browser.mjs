// Headless Chromium for the page's tests: Debian's chromium driven through the DevTools
// protocol by playwright-core, with WebGL on SwiftShader (no GPU needed), and the pages the
// tests open.

import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const WEB_DIR = path.resolve(here, '..', '..');
export const SOURCE_DIR = path.resolve(WEB_DIR, '..');
export const BUILD_DIR = process.env.KALN_BUILD_DIR || path.join(SOURCE_DIR, 'build', 'test');
export const PAGE_DIR = process.env.KALN_PAGE_DIR || path.join(WEB_DIR, 'dist');
export const KALN3D = path.join(BUILD_DIR, 'kaln3d');

export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const p of ['/usr/bin/chromium', '/usr/bin/chromium-browser'])
    if (existsSync(p)) return p;
  throw new Error('chromium was not found: scripts/install-deps.sh installs Debian\'s chromium');
}

export async function launch() {
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    '--disable-gpu-vsync', '--font-render-hinting=none'];
  // Chromium's sandbox refuses to run as root; as any other user it stays on.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return chromium.launch({ executablePath: chromiumPath(), args, headless: true });
}

export function pageScript() {
  return readFileSync(path.join(PAGE_DIR, 'kaln3d.js'), 'utf8');
}

export function pageTemplate() {
  return readFileSync(path.join(PAGE_DIR, 'kaln3d.html'), 'utf8');
}

// A page holding the construction `bytes` in a view of exactly width × height pixels.
export function fixedSizePage(bytes, name, width, height) {
  const script = pageScript().replace(/<\/script/gi, '<\\/script');
  const data = bytes ? Buffer.from(bytes).toString('base64') : '';
  return `<!DOCTYPE html><html><head><meta charset="utf-8"><title>${name}</title>
<style>body { margin: 0; } .kaln3d { display: inline-flex; }</style></head><body>
<div class="kaln3d" data-size="${width}x${height}"></div>
<script type="application/x-kaln3d" data-name="${name}">${data}</script>
<script>${script}</script></body></html>`;
}

export function scratchFolder() {
  return mkdtempSync(path.join(os.tmpdir(), 'kaln3d-page-'));
}

// Opens `html` from a file (file://) and waits for the first frame.
export async function openPage(browser, html, { width = 900, height = 800, folder = scratchFolder() } = {}) {
  const file = path.join(folder, 'page.html');
  writeFileSync(file, html);
  const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: 1, acceptDownloads: true });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
  });
  await page.goto(`file://${file}`);
  await waitForFrames(page, 1);
  return { page, context, errors, file };
}

export async function waitForFrames(page, count, root = '.kaln3d') {
  await page.waitForFunction(
    ([selector, n]) => {
      const e = document.querySelector(selector);
      return e && Number(e.dataset.frames || 0) >= n;
    },
    [root, count],
    { timeout: 20000 },
  );
}

// The next frame after whatever the test just did.
export async function nextFrame(page) {
  const n = await page.evaluate(() => Number(document.querySelector('.kaln3d').dataset.frames || 0));
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  await waitForFrames(page, n);
}

export function runKaln3d(args) {
  return execFileSync(KALN3D, args, { encoding: 'utf8', maxBuffer: 64 << 20 });
}

// A server of `folder` on the loopback address, for ?file= (same origin).
export async function serveFolder(folder) {
  const server = createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    const file = path.join(folder, path.normalize(decodeURIComponent(url.pathname)).replace(/^(\.\.[/\\])+/, ''));
    if (!file.startsWith(folder) || !existsSync(file)) {
      res.writeHead(404);
      res.end();
      return;
    }
    const type = file.endsWith('.html') ? 'text/html' : file.endsWith('.js') ? 'text/javascript' : 'application/octet-stream';
    res.writeHead(200, { 'content-type': type });
    res.end(readFileSync(file));
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  return { server, url: `http://127.0.0.1:${server.address().port}` };
}

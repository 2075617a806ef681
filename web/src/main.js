// The page's script: the module, the page's code and its styles in one file. It draws a
// figure in every element of class "kaln3d" of the page it is loaded in: the construction
// named by the element's data-file attribute, or embedded in the page (a script element of
// type application/x-kaln3d holding the file in base64), or named by ?file=NAME in the
// page's address; otherwise an empty view waits for a file to be opened or dropped.

import createKalnModule from 'kaln-web-module';
import wasmBinary from 'kaln-web-wasm';
import styles from './page.css';
import { loadCore, pageLanguage } from './core.js';
import { KalnPage } from './page.js';

function addStyles() {
  if (document.getElementById('kaln3d-styles')) return;
  const style = document.createElement('style');
  style.id = 'kaln3d-styles';
  style.textContent = styles;
  document.head.appendChild(style);
}

function decodeBase64(text) {
  const binary = atob(text.replace(/\s+/g, ''));
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

// The construction embedded in the page, if any: {bytes, name}.
function embeddedConstruction(element) {
  const holder =
    (element.dataset.construction && document.getElementById(element.dataset.construction)) ||
    document.querySelector('script[type="application/x-kaln3d"]');
  if (!holder || !holder.textContent.trim()) return null;
  return { bytes: decodeBase64(holder.textContent), name: holder.dataset.name || 'construction.k3d' };
}

// ?file=NAME: a file beside the page (same origin), never another site's.
function fileFromAddress() {
  const name = new URLSearchParams(window.location.search).get('file');
  if (!name) return null;
  const url = new URL(name, window.location.href);
  if (url.origin !== window.location.origin) return null;
  return url.href;
}

export async function mount(element, options = {}) {
  addStyles();
  const language = pageLanguage(navigator.languages || [navigator.language]);
  const core = await loadCore(createKalnModule, wasmBinary, language);
  const size = element.dataset.size && /^(\d+)x(\d+)$/.exec(element.dataset.size);
  const page = new KalnPage(element, core, {
    ...options,
    fixedSize: options.fixedSize || (size ? { width: Number(size[1]), height: Number(size[2]) } : null),
  });
  const embedded = embeddedConstruction(element);
  const file = element.dataset.file || (embedded ? null : fileFromAddress());
  if (embedded) page.openBytes(embedded.bytes, embedded.name);
  else if (file) await page.openUrl(file);
  else page.requestFrame();
  return page;
}

const pages = [];

async function mountAll() {
  for (const element of document.querySelectorAll('.kaln3d, [data-kaln3d]')) {
    if (element.dataset.kaln3dMounted) continue;
    element.dataset.kaln3dMounted = '1';
    try {
      pages.push(await mount(element));
    } catch (e) {
      element.textContent = String(e && e.message ? e.message : e);
    }
  }
  document.documentElement.dataset.kaln3dReady = String(pages.length);
}

window.kaln3d = { mount, pages };

if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', mountAll);
else mountAll();

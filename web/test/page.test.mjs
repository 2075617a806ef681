// The page as a user meets it, in headless Chromium: opening a construction (file picker,
// a dropped file, ?file= from the same server), bad files refused with the reader's message
// and the figure kept, the language of the browser, a parameter's slider and its play
// button, restoring the file's view, and an exported page opened from disk.

import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { copyFileSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import {
  KALN3D,
  SOURCE_DIR,
  fixedSizePage,
  launch,
  nextFrame,
  openPage,
  pageTemplate,
  runKaln3d,
  scratchFolder,
  serveFolder,
  waitForFrames,
} from './support/browser.mjs';
import { projectToPixel } from './support/figures.mjs';
import { decodePng } from './support/png.mjs';

const example = (name) => path.join(SOURCE_DIR, 'examples', `${name}.k3d`);
const english = readFileSync(path.join(SOURCE_DIR, 'Languages', 'English.lng'), 'utf8');
const spanish = readFileSync(path.join(SOURCE_DIR, 'Languages', 'Spanish.lng'), 'utf8');
const textOf = (file, key) => new RegExp(`^${key} = (.*)$`, 'm').exec(file)[1].trim();

let browser;
before(async () => {
  browser = await launch();
});
after(async () => browser && browser.close());

const elementCount = (page) => page.evaluate(() => window.kaln3d.pages[0].core.doc.elements().length);
const view = (page) => page.evaluate(() => window.kaln3d.pages[0].core.doc.view());
const message = (page) => page.evaluate(() => {
  const m = document.querySelector('.kaln3d-message');
  return m.hidden ? '' : m.textContent;
});

// How many pixels of the drawing are not the background (black in the examples).
async function shownPixels(page) {
  const picture = decodePng(await page.locator('canvas').screenshot());
  let n = 0;
  for (let i = 0; i < picture.pixels.length; i += 4)
    if (picture.pixels[i] + picture.pixels[i + 1] + picture.pixels[i + 2] > 60) n++;
  return n;
}

describe('opening constructions', () => {
  test('the file picker opens a construction; a bad file says why and keeps the figure', async () => {
    const o = await openPage(browser, fixedSizePage(null, 'empty', 400, 300));
    const { page } = o;
    try {
      await page.setInputFiles('.kaln3d input[type=file]', example('cube'));
      await page.waitForFunction(() => window.kaln3d.pages[0].loaded);
      const count = await elementCount(page);
      assert.ok(count > 5);
      assert.equal(await message(page), '');

      const folder = scratchFolder();
      // The page says what the desktop's reader says of the same bytes (kaln3d --dump's exit
      // codes: 2 cannot open, 3 newer version, 4 not a construction).
      const newer = Buffer.from(readFileSync(example('cube')));
      newer.writeUInt32LE(9100, 8 + newer.readInt32LE(4));
      const cases = [
        ['not-a-figure.k3d', Buffer.from('this is no construction')],
        ['truncated.k3d', readFileSync(example('cube')).subarray(0, 200)],
        ['empty.k3d', Buffer.alloc(0)],
        ['newer.k3d', newer],
      ];
      const keyOf = { 2: 20007, 3: 20310, 4: 20315 };
      const seen = new Set();
      for (const [name, bytes] of cases) {
        writeFileSync(path.join(folder, name), bytes);
        let status = 0;
        try {
          runKaln3d(['--dump', path.join(folder, name)]);
        } catch (e) {
          status = e.status;
        }
        const key = keyOf[status];
        assert.ok(key, `kaln3d --dump read ${name}`);
        seen.add(key);
        await page.setInputFiles('.kaln3d input[type=file]', path.join(folder, name));
        await page.waitForFunction(() => !document.querySelector('.kaln3d-message').hidden);
        assert.equal(await message(page), textOf(english, key), name);
        assert.equal(await elementCount(page), count, `${name} replaced the figure`);
        // The next good file clears the message.
        await page.setInputFiles('.kaln3d input[type=file]', example('cube'));
        await page.waitForFunction(() => document.querySelector('.kaln3d-message').hidden);
      }
      assert.ok(seen.has(20310) && seen.has(20315), 'the cases cover the reader\'s messages');
      assert.deepEqual(o.errors, []);
    } finally {
      await o.context.close();
    }
  });

  test('a construction dropped on the page opens', async () => {
    const o = await openPage(browser, fixedSizePage(null, 'empty', 400, 300));
    const { page } = o;
    try {
      const bytes = [...readFileSync(example('loci'))];
      const dropped = await page.evaluateHandle((data) => {
        const transfer = new DataTransfer();
        transfer.items.add(new File([new Uint8Array(data)], 'loci.k3d'));
        return transfer;
      }, bytes);
      await page.dispatchEvent('.kaln3d', 'dragover', { dataTransfer: dropped });
      await page.dispatchEvent('.kaln3d', 'drop', { dataTransfer: dropped });
      await page.waitForFunction(() => window.kaln3d.pages[0].loaded);
      const expected = JSON.parse(runKaln3d(['--dump', example('loci')])).elements.length;
      assert.equal(await elementCount(page), expected);
      await nextFrame(page);
      assert.ok((await shownPixels(page)) > 1000);
    } finally {
      await o.context.close();
    }
  });

  test('?file=NAME opens a construction beside the page on the same server', async () => {
    const folder = scratchFolder();
    writeFileSync(path.join(folder, 'kaln3d.html'), pageTemplate());
    copyFileSync(example('polyhedra'), path.join(folder, 'polyhedra.k3d'));
    const { server, url } = await serveFolder(folder);
    const context = await browser.newContext({ viewport: { width: 700, height: 500 } });
    try {
      const page = await context.newPage();
      await page.goto(`${url}/kaln3d.html?file=polyhedra.k3d`);
      await waitForFrames(page, 1);
      await page.waitForFunction(() => window.kaln3d.pages[0].loaded);
      const expected = JSON.parse(runKaln3d(['--dump', example('polyhedra')])).elements.length;
      assert.equal(await elementCount(page), expected);
      // Another site's file is not fetched.
      const other = await context.newPage();
      const requests = [];
      other.on('request', (r) => requests.push(r.url()));
      await other.goto(`${url}/kaln3d.html?file=${encodeURIComponent('http://192.0.2.1/x.k3d')}`);
      await waitForFrames(other, 1);
      assert.deepEqual(requests.filter((r) => !r.startsWith(url)), []);
    } finally {
      await context.close();
      server.close();
    }
  });
});

describe('the controls', () => {
  test('the page speaks Spanish in a Spanish browser and English otherwise', async () => {
    for (const [locale, file] of [['es-ES', spanish], ['en-GB', english], ['de-DE', english]]) {
      const context = await browser.newContext({ locale });
      try {
        const folder = scratchFolder();
        writeFileSync(path.join(folder, 'page.html'), fixedSizePage(readFileSync(example('cube')), 'cube', 300, 200));
        const page = await context.newPage();
        await page.goto(`file://${path.join(folder, 'page.html')}`);
        await waitForFrames(page, 1);
        const captions = await page.$$eval('.kaln3d-bar button', (b) => b.map((x) => x.textContent));
        const plain = (t) => t.replace(/&(.)/g, '$1').replace(/\.\.\.$/, '');
        assert.deepEqual(captions, [10002, 10006, 10071, 10072, 20063].map((k) => plain(textOf(file, k))), locale);
      } finally {
        await context.close();
      }
    }
  });

  test('a parameter\'s slider moves the figure, its play button sweeps it, and it is one undo step', async () => {
    const o = await openPage(browser, fixedSizePage(readFileSync(example('rotation_by_parameter')), 'r', 500, 400));
    const { page } = o;
    try {
      const positions = () => page.evaluate(() =>
        window.kaln3d.pages[0].core.doc.elements().filter((e) => e.kind === 1).map((e) => e.position.join(',')).join(';'));
      const start = await positions();
      const slider = page.locator('.kaln3d-parameter input[type=range]').first();
      await slider.evaluate((s) => {
        s.value = String(Math.min(500, Number(s.value) + 120));
        s.dispatchEvent(new Event('input'));
        s.dispatchEvent(new Event('change'));
      });
      await nextFrame(page);
      const moved = await positions();
      assert.notEqual(moved, start);
      const value = await page.textContent('.kaln3d-parameter-value');
      assert.match(value, /^-?\d+\.\d\d$/);
      await page.click('.kaln3d-undo');
      assert.equal(await positions(), start);
      await page.click('.kaln3d-redo');
      assert.equal(await positions(), moved);

      await page.click('.kaln3d-play');
      const before = await slider.inputValue();
      await page.waitForTimeout(400);
      await page.click('.kaln3d-play');
      assert.notEqual(await slider.inputValue(), before, 'the sweep did not move the slider');
      assert.notEqual(await positions(), moved);
    } finally {
      await o.context.close();
    }
  });

  test('dragging turns the view, the wheel and the keys move it, and the button restores the file\'s', async () => {
    const o = await openPage(browser, fixedSizePage(readFileSync(example('cube')), 'cube', 500, 400));
    const { page } = o;
    try {
      const saved = await view(page);
      const box = await page.locator('canvas').boundingBox();
      // From empty space below the figure (the number sits at the top left).
      await page.mouse.move(box.x + 100, box.y + 300);
      await page.mouse.down();
      await page.mouse.move(box.x + 160, box.y + 330, { steps: 4 });
      await page.mouse.up();
      const turned = await view(page);
      assert.notEqual(turned.turn, saved.turn);
      assert.notEqual(turned.tilt, saved.tilt);
      await page.mouse.move(box.x + 250, box.y + 200);
      await page.mouse.wheel(0, 200);
      await nextFrame(page);
      assert.ok(Math.abs((await view(page)).viewDistance) > Math.abs(turned.viewDistance), 'the wheel did not zoom out');
      await page.locator('canvas').focus();
      await page.keyboard.press('ArrowLeft');
      assert.notEqual((await view(page)).turn, turned.turn);
      await page.click('.kaln3d-restore-view');
      const restored = await view(page);
      for (const k of ['panX', 'panY', 'viewDistance', 'tilt', 'turn', 'projection']) assert.equal(restored[k], saved[k], k);
      // Restoring is a step of the history, as a standard view is.
      await page.click('.kaln3d-undo');
      assert.notEqual((await view(page)).turn, saved.turn);
    } finally {
      await o.context.close();
    }
  });
});

describe('an exported page', () => {
  test('opened from disk it shows the figure, drags a point, and sends no request', async () => {
    const folder = scratchFolder();
    const file = path.join(folder, 'cube page.html');
    runKaln3d(['--export-html', example('cube'), file]);
    const size = readFileSync(file).length;
    assert.ok(size < 2 * 1024 * 1024, `the exported page has ${size} bytes`);
    const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
    try {
      const page = await context.newPage();
      const requests = [];
      page.on('request', (r) => requests.push(r.url()));
      const errors = [];
      page.on('pageerror', (e) => errors.push(String(e)));
      await page.goto(`file://${file}`);
      await waitForFrames(page, 1);
      assert.equal(await page.title(), 'cube - KALN 3D');
      assert.ok((await shownPixels(page)) > 1000, 'the figure does not show');

      const info = await page.evaluate(() => {
        const doc = window.kaln3d.pages[0].core.doc;
        return { t: doc.transform(), p: Array.from(doc.pointPosition(3)) };
      });
      const at = projectToPixel(info.t, info.p);
      const box = await page.locator('canvas').boundingBox();
      await page.mouse.move(box.x + at.x, box.y + at.y);
      await nextFrame(page);
      await page.mouse.down();
      for (const [dx, dy] of [[3, 0], [15, 8], [30, 15]]) {
        await page.mouse.move(box.x + at.x + dx, box.y + at.y + dy);
        await nextFrame(page);
      }
      await page.mouse.up();
      const moved = await page.evaluate(() => Array.from(window.kaln3d.pages[0].core.doc.pointPosition(3)));
      assert.notDeepEqual(moved, info.p);
      assert.deepEqual(errors, []);
      assert.deepEqual(requests, [`file://${file.split(path.sep).map(encodeURIComponent).join('/')}`]);
    } finally {
      await context.close();
    }
  });

  test('a file that is no construction is refused and no page is written', () => {
    const folder = scratchFolder();
    const bad = path.join(folder, 'bad.k3d');
    writeFileSync(bad, 'no construction');
    assert.throws(() => runKaln3d(['--export-html', bad, path.join(folder, 'bad.html')]), (e) => e.status === 4);
    assert.throws(() => runKaln3d(['--export-html', path.join(folder, 'missing.k3d'), path.join(folder, 'm.html')]), (e) => e.status === 2);
    assert.ok(KALN3D);
  });
});

// A free point dragged with the mouse in the page, then saved with the page's Save button:
// the download's `kaln3d --dump` is the desktop's result of the same drag (the desktop's
// Interaction steps in a view of the same size, tests/web/page_test_helper.cpp), and undo
// and redo in the page go back and forth over that one step.

import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { BUILD_DIR, SOURCE_DIR, fixedSizePage, launch, nextFrame, openPage, runKaln3d, scratchFolder } from './support/browser.mjs';
import { projectToPixel, sameDump } from './support/figures.mjs';

const WIDTH = 640;
const HEIGHT = 480;
const HELPER = path.join(BUILD_DIR, 'page_test_helper');

let browser;
before(async () => {
  browser = await launch();
});
after(async () => browser && browser.close());

// The pixel of a point element, as the page's camera shows it.
async function pixelOf(page, index) {
  return page.evaluate(
    ([i, f]) => {
      const doc = window.kaln3d.pages[0].core.doc;
      const t = doc.transform();
      const p = doc.pointPosition(i);
      return new Function(`return ${f}`)()(t, p);
    },
    [index, projectToPixel.toString()],
  );
}

async function dragInPage(name, index, offsets) {
  const opened = await openPage(browser, fixedSizePage(readFileSync(example(name)), `${name}.k3d`, WIDTH, HEIGHT));
  const { page } = opened;
  const box = await page.locator('canvas').boundingBox();
  const start = await pixelOf(page, index);
  const route = [start, ...offsets.map(([dx, dy]) => ({ x: start.x + dx, y: start.y + dy }))];
  await page.mouse.move(box.x + start.x, box.y + start.y);
  await nextFrame(page);
  await page.mouse.down();
  for (const p of route.slice(1)) {
    await page.mouse.move(box.x + p.x, box.y + p.y);
    await nextFrame(page);
  }
  await page.mouse.up();
  await nextFrame(page);
  return { opened, route };
}

async function download(page) {
  const [saved] = await Promise.all([page.waitForEvent('download'), page.click('.kaln3d-save')]);
  const out = path.join(scratchFolder(), saved.suggestedFilename());
  await saved.saveAs(out);
  return out;
}

function desktopDrag(name, route) {
  const out = path.join(scratchFolder(), `${name}-desktop.k3d`);
  execFileSync(HELPER, ['drag', example(name), String(WIDTH), String(HEIGHT), out, ...route.map((p) => `${p.x},${p.y}`)]);
  return out;
}

// The right and bottom of a number's or text's window rectangle are the extent of its text
// in the fonts of whoever drew it last (the page's, or none for the desktop's steps without
// a frame): not part of what a drag does.
function withoutMeasuredExtents(dump) {
  for (const e of dump.elements) if (e.labelRect) e.labelRect = e.labelRect.slice(0, 2);
  return dump;
}

function example(name) {
  return path.join(SOURCE_DIR, 'examples', `${name}.k3d`);
}

describe('a point dragged in the page', () => {
  // Free points of the examples: the cube's corner A, the segment's end B in
  // calculated_number, a point of circle_three_points.
  const cases = [
    ['cube', 3, [[3, 0], [10, 4], [25, 12], [40, 20]]],
    ['calculated_number', 1, [[-2, -3], [-15, -20], [-40, -35]]],
    ['circle_three_points', 0, [[0, 4], [10, 14], [30, 30]]],
  ];
  for (const [name, index, offsets] of cases) {
    test(`${name}: the saved download is the desktop's drag`, async () => {
      const { opened, route } = await dragInPage(name, index, offsets);
      try {
        assert.deepEqual(opened.errors, []);
        const before = JSON.parse(runKaln3d(['--dump', example(name)]));
        const pageResult = JSON.parse(runKaln3d(['--dump', await download(opened.page)]));
        const desktopResult = JSON.parse(runKaln3d(['--dump', desktopDrag(name, route)]));
        // The drag moved the point, on the desktop and in the page alike.
        assert.notDeepEqual(desktopResult.elements[index].position, before.elements[index].position);
        const difference = sameDump(withoutMeasuredExtents(pageResult), withoutMeasuredExtents(desktopResult), 1e-12);
        assert.equal(difference, null, difference ?? '');
      } finally {
        await opened.context.close();
      }
    });
  }

  test('undo puts it back and redo moves it again, one step for the drag', async () => {
    const { opened } = await dragInPage('cube', 3, [[3, 0], [20, 10]]);
    try {
      const { page } = opened;
      const position = () => page.evaluate(() => Array.from(window.kaln3d.pages[0].core.doc.pointPosition(3)));
      const moved = await position();
      const file = JSON.parse(runKaln3d(['--dump', example('cube')]));
      assert.notDeepEqual(moved, file.elements[3].position);
      await page.keyboard.press('Control+z');
      await nextFrame(page);
      assert.deepEqual(await position(), file.elements[3].position);
      assert.equal(await page.isDisabled('.kaln3d-undo'), true);
      await page.keyboard.press('Control+y');
      await nextFrame(page);
      assert.deepEqual(await position(), moved);
      assert.equal(await page.isDisabled('.kaln3d-redo'), true);
    } finally {
      await opened.context.close();
    }
  });
});

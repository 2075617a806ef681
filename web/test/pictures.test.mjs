// Every example drawn by the page in headless Chromium (software WebGL) against the
// desktop's `kaln3d --render` at the same size and camera, by the measure of
// support/compare.mjs; and that the measure fails a page that draws the figure wrongly: a
// turned camera, a missing label, a misplaced point, an element in another colour.
// The pictures are kept in build/test/page-pictures for looking at side by side.

import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { BUILD_DIR, SOURCE_DIR, fixedSizePage, launch, nextFrame, openPage, runKaln3d } from './support/browser.mjs';
import { decodePng, encodePng } from './support/png.mjs';
import { backgroundOf, comparePictures } from './support/compare.mjs';

const WIDTH = 640;
const HEIGHT = 480;
const EXAMPLES = path.join(SOURCE_DIR, 'examples');
const PICTURES = path.join(BUILD_DIR, 'page-pictures');
const examples = readdirSync(EXAMPLES)
  .filter((f) => f.endsWith('.k3d'))
  .map((f) => f.slice(0, -4))
  .sort();

let browser;
before(async () => {
  browser = await launch();
  mkdirSync(PICTURES, { recursive: true });
});
after(async () => browser && browser.close());

// The desktop's picture at the fixed subdivisions (the page's meshes are fixed too).
function desktopPicture(name) {
  const out = path.join(PICTURES, `${name}-desktop.png`);
  runKaln3d(['--render', path.join(EXAMPLES, `${name}.k3d`), out, '--size', `${WIDTH}x${HEIGHT}`, '--full-detail']);
  return decodePng(readFileSync(out));
}

function background(name) {
  return backgroundOf(JSON.parse(runKaln3d(['--dump', path.join(EXAMPLES, `${name}.k3d`)])).backgroundColour);
}

async function pagePicture(name, change) {
  const bytes = readFileSync(path.join(EXAMPLES, `${name}.k3d`));
  const opened = await openPage(browser, fixedSizePage(bytes, `${name}.k3d`, WIDTH, HEIGHT));
  try {
    assert.deepEqual(opened.errors, []);
    if (change) {
      await opened.page.evaluate(change);
      await nextFrame(opened.page);
    }
    return decodePng(await opened.page.locator('canvas').screenshot());
  } finally {
    await opened.context.close();
  }
}

function keep(name, picture, result) {
  writeFileSync(path.join(PICTURES, `${name}-page.png`), encodePng(picture));
  if (result.diff) writeFileSync(path.join(PICTURES, `${name}-diff.png`), encodePng(result.diff));
}

function summary(r) {
  return `missing ${r.missing}, extra ${r.extra}, colour strays ${r.colourStray} (worst block ${r.worstBlock}, ${r.badBlocks} bad blocks)`;
}

describe('the page draws every example as kaln3d --render does', () => {
  for (const name of examples) {
    test(name, async () => {
      const desktop = desktopPicture(name);
      const page = await pagePicture(name);
      const r = comparePictures(desktop, page, background(name));
      keep(name, page, r);
      assert.ok(r.coveredDesktop > 500, `the desktop's picture of ${name} shows too little to compare`);
      assert.ok(r.ok, `${name}: ${summary(r)}`);
    });
  }
});

// Changes the page makes to its own drawing before the frame is built, through the view of
// the first figure: the module's frame, edited.
// Each on an example where what it changes shows against the background or another colour.
const changes = {
  'a camera turned by about ten degrees': () => {
    const page = window.kaln3d.pages[0];
    page.navigate(44, false, 0, 0, 30, 0);
  },
  'a camera moved a tenth closer': () => {
    const page = window.kaln3d.pages[0];
    page.navigate(43, false, 0, 0, 0, -40);
  },
  'the name labels left out': () => {
    const page = window.kaln3d.pages[0];
    const frame = page.core.frame.bind(page.core);
    page.core.frame = (...a) => {
      const f = frame(...a);
      f.labels = f.labels.filter((l) => l.kind !== 'name');
      return f;
    };
    page.requestFrame();
  },
  'the numbers left out': () => {
    const page = window.kaln3d.pages[0];
    const frame = page.core.frame.bind(page.core);
    page.core.frame = (...a) => {
      const f = frame(...a);
      f.labels = f.labels.filter((l) => l.kind !== 'number');
      return f;
    };
    page.requestFrame();
  },
  'a point drawn 0.15 units away': () => {
    const page = window.kaln3d.pages[0];
    const frame = page.core.frame.bind(page.core);
    page.core.frame = (...a) => {
      const f = frame(...a);
      const i = f.points.flat.indexOf(0);
      f.points.positions[3 * i] += 0.15;
      return f;
    };
    page.requestFrame();
  },
  'the faces in another colour': () => {
    const page = window.kaln3d.pages[0];
    const frame = page.core.frame.bind(page.core);
    page.core.frame = (...a) => {
      const f = frame(...a);
      const c = f.triangles.colours;
      for (let i = 0; i < c.length; i += 4) [c[i], c[i + 2]] = [c[i + 2], c[i]];
      return f;
    };
    page.requestFrame();
  },
  'the lines in another colour': () => {
    const page = window.kaln3d.pages[0];
    const frame = page.core.frame.bind(page.core);
    page.core.frame = (...a) => {
      const f = frame(...a);
      f.lines.colours.fill(0x00ffff);
      return f;
    };
    page.requestFrame();
  },
};

const exampleFor = {
  'the name labels left out': 'calculated_number',
  'a point drawn 0.15 units away': 'calculated_number',
};

describe('the measure fails a page that draws the figure wrongly', () => {
  for (const [what, change] of Object.entries(changes)) {
    const name = exampleFor[what] ?? 'cube';
    test(`${what} (${name})`, async () => {
      const r = comparePictures(desktopPicture(name), await pagePicture(name, change), background(name));
      assert.equal(r.ok, false, `${what} passed: ${summary(r)}`);
    });
  }
});

// The page's speed in headless Chromium with software WebGL (a benchmark, not a test):
// - the first frame of each example after opening its page (target: within 1 s);
// - one frame of a point dragged on the benchmarks' mixed figures of 200 and 1000 elements
//   (targets: 16 ms and 33 ms): the mouse step through the module, the drawn geometry and
//   the three.js frame, until the GPU has finished it.
//   node web/bench/page_bench.mjs   (after a build: build/test/kaln3d, page_test_helper)

import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { BUILD_DIR, SOURCE_DIR, fixedSizePage, launch, openPage, scratchFolder } from '../test/support/browser.mjs';
import { projectToPixel } from '../test/support/figures.mjs';

const WIDTH = 1024;
const HEIGHT = 768;
const browser = await launch();

function median(values) {
  const v = [...values].sort((a, b) => a - b);
  return v[Math.floor(v.length / 2)];
}

console.log(`first frame after opening, ${WIDTH} x ${HEIGHT} (median of 5, target 1000 ms)`);
for (const file of readdirSync(path.join(SOURCE_DIR, 'examples')).filter((f) => f.endsWith('.k3d')).sort()) {
  const html = fixedSizePage(readFileSync(path.join(SOURCE_DIR, 'examples', file)), file, WIDTH, HEIGHT);
  const times = [];
  for (let i = 0; i < 5; ++i) {
    const o = await openPage(browser, html);
    // From the start of the navigation to the end of the first frame's drawing.
    times.push(await o.page.evaluate(() => window.kaln3d.pages[0].firstFrameAt));
    await o.context.close();
  }
  console.log(`  ${file.padEnd(28)} ${median(times).toFixed(0).padStart(5)} ms`);
}

console.log(`dragging a point, one frame each (median of 60 moves, ${WIDTH} x ${HEIGHT})`);
for (const [count, target] of [[200, 16], [1000, 33]]) {
  const file = path.join(scratchFolder(), `mixed-${count}.k3d`);
  execFileSync(path.join(BUILD_DIR, 'page_test_helper'), ['mixed', String(count), file]);
  const o = await openPage(browser, fixedSizePage(readFileSync(file), `mixed-${count}.k3d`, WIDTH, HEIGHT));
  const result = await o.page.evaluate(
    async ([f, w]) => {
      const project = new Function(`return ${f}`)();
      const page = window.kaln3d.pages[0];
      const doc = page.core.doc;
      const elements = doc.elements();
      const t = doc.transform();
      // A free point the hover rules find under its pixel.
      let start = null;
      let index = -1;
      for (const e of elements) {
        if (e.type !== 10000 || !e.visible) continue;
        const p = project(t, e.position);
        if (p.x < 20 || p.y < 20 || p.x > w - 80 || p.y > 700) continue;
        if (doc.elementAt(p.x, p.y) === e.index) {
          start = p;
          index = e.index;
          break;
        }
      }
      if (!start) return null;
      const input = (x, y, button, held) => ({ x, y, button, held, shift: false, ctrl: false, otherModifiers: false });
      page.core.move(input(start.x, start.y, 0, 0));
      page.core.press(input(start.x, start.y, 1, 1));
      const gl = page.renderer.getContext();
      const pixel = new Uint8Array(4);
      const times = [];
      for (let i = 1; i <= 60; ++i) {
        const begin = performance.now();
        page.afterStep(page.core.move(input(start.x + i, start.y + (i >> 1), 0, 1)));
        page.draw();
        gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel); // waits for the frame
        times.push(performance.now() - begin);
      }
      page.core.release(input(start.x + 60, start.y + 30, 1, 0));
      times.sort((a, b) => a - b);
      return { index, elements: elements.length, median: times[30], worst: times[59] };
    },
    [projectToPixel.toString(), WIDTH],
  );
  await o.context.close();
  if (!result) {
    console.log(`  ${count} elements: no free point found under its pixel`);
    continue;
  }
  console.log(`  ${String(result.elements).padStart(5)} elements: ${result.median.toFixed(1)} ms per frame (worst ${result.worst.toFixed(1)} ms; target ${target} ms)`);
}
await browser.close();

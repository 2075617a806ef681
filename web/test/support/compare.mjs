// What the page's picture of a construction must share with the desktop's (`kaln3d
// --render`) at the same size and camera. The two shade differently (fixed-function OpenGL
// with GLU's meshes against WebGL with the page's), so the measure is:
//
// - coverage: a pixel is covered when it differs from the background by more than
//   COVER_THRESHOLD in some channel. Every covered pixel of one picture must have a covered
//   pixel of the other within EDGE_TOLERANCE pixels (both ways); at most STRAY_PIXELS may
//   fail, fewer than the smallest point shows, so a missing, added or misplaced element,
//   label or edge fails where it shows against the background;
// - colour: every covered pixel of one picture must find a pixel of the same colour within
//   COLOUR_DISTANCE (Euclidean, 0-255 per channel) in the other, within EDGE_TOLERANCE
//   pixels (both ways). Glyph edges and the rims of lines and tubes differ in shade between
//   the two, here and there; an element in another colour differs all over itself. So the
//   pixels that find no such colour are counted in windows of BLOCK × BLOCK pixels (one at
//   every half window), and no window with more than BLOCK_STRAY_PIXELS of them may have
//   more than BLOCK_STRAY_FRACTION of its covered pixels among them: an element, a line or a
//   label in another colour, or a camera that shows other faces, fails.

export const COVER_THRESHOLD = 40;
export const EDGE_TOLERANCE = 2;
export const STRAY_PIXELS = 3;
export const COLOUR_DISTANCE = 48;
export const BLOCK = 16;
export const BLOCK_STRAY_FRACTION = 0.5;
export const BLOCK_STRAY_PIXELS = 6;

function coverage(image, background) {
  const { width, height, pixels } = image;
  const covered = new Uint8Array(width * height);
  for (let i = 0; i < width * height; ++i) {
    const o = i * 4;
    const d = Math.max(
      Math.abs(pixels[o] - background[0]),
      Math.abs(pixels[o + 1] - background[1]),
      Math.abs(pixels[o + 2] - background[2]),
    );
    covered[i] = d > COVER_THRESHOLD ? 1 : 0;
  }
  return covered;
}

// Pixels within r of a covered pixel (a square neighbourhood), as a mask.
function dilate(mask, width, height, r) {
  const rows = new Uint8Array(mask.length);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      let on = 0;
      for (let dx = -r; dx <= r && !on; ++dx) {
        const xx = x + dx;
        if (xx >= 0 && xx < width && mask[y * width + xx]) on = 1;
      }
      rows[y * width + x] = on;
    }
  }
  const out = new Uint8Array(mask.length);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      let on = 0;
      for (let dy = -r; dy <= r && !on; ++dy) {
        const yy = y + dy;
        if (yy >= 0 && yy < height && rows[yy * width + x]) on = 1;
      }
      out[y * width + x] = on;
    }
  }
  return out;
}

// Pixels whose whole neighbourhood of r is covered.
function erode(mask, width, height, r) {
  const inverse = mask.map((v) => 1 - v);
  return dilate(inverse, width, height, r).map((v) => 1 - v);
}

export function backgroundOf(colour) {
  return [colour & 0xff, (colour >>> 8) & 0xff, (colour >>> 16) & 0xff];
}

// Compares `page` with `desktop` (decoded pictures of the same size) on `background`
// ([r, g, b]). Returns the counts and whether they pass, and a picture of the differences:
// red where only the desktop covers, green where only the page does, yellow for colours
// that differ.
export function comparePictures(desktop, page, background) {
  if (desktop.width !== page.width || desktop.height !== page.height)
    return { ok: false, reason: `sizes differ: ${desktop.width}x${desktop.height} and ${page.width}x${page.height}` };
  const { width, height } = desktop;
  const a = coverage(desktop, background);
  const b = coverage(page, background);
  const nearA = dilate(a, width, height, EDGE_TOLERANCE);
  const nearB = dilate(b, width, height, EDGE_TOLERANCE);
  const diff = new Uint8Array(width * height * 4);
  let missing = 0;
  let extra = 0;
  let coveredA = 0;
  let coveredB = 0;
  let colourStray = 0;
  let worstColour = 0;
  // The nearest colour to pixel i of `from` among the pixels of `to` around it.
  const r = EDGE_TOLERANCE;
  const nearestColour = (from, to, i) => {
    const x = i % width;
    const y = (i - x) / width;
    const o = i * 4;
    let best = Infinity;
    for (let dy = -r; dy <= r; ++dy) {
      const yy = y + dy;
      if (yy < 0 || yy >= height) continue;
      for (let dx = -r; dx <= r; ++dx) {
        const xx = x + dx;
        if (xx < 0 || xx >= width) continue;
        const p = (yy * width + xx) * 4;
        const d =
          (from[o] - to[p]) ** 2 + (from[o + 1] - to[p + 1]) ** 2 + (from[o + 2] - to[p + 2]) ** 2;
        if (d < best) best = d;
      }
    }
    return Math.sqrt(best);
  };
  const strayMask = new Uint8Array(width * height);
  for (let i = 0; i < width * height; ++i) {
    const o = i * 4;
    const grey = Math.round((desktop.pixels[o] + desktop.pixels[o + 1] + desktop.pixels[o + 2]) / 12);
    diff[o] = diff[o + 1] = diff[o + 2] = grey;
    diff[o + 3] = 255;
    coveredA += a[i];
    coveredB += b[i];
    if (a[i] && !nearB[i]) {
      missing++;
      diff[o] = 255;
      diff[o + 1] = diff[o + 2] = 0;
      continue;
    }
    if (b[i] && !nearA[i]) {
      extra++;
      diff[o + 1] = 255;
      diff[o] = diff[o + 2] = 0;
      continue;
    }
    let d = 0;
    if (a[i]) d = nearestColour(desktop.pixels, page.pixels, i);
    if (b[i]) d = Math.max(d, nearestColour(page.pixels, desktop.pixels, i));
    worstColour = Math.max(worstColour, d);
    if (d > COLOUR_DISTANCE) {
      colourStray++;
      strayMask[i] = 1;
      diff[o] = diff[o + 1] = 255;
      diff[o + 2] = 0;
    }
  }
  // The worst window: the largest share of stray pixels among the covered ones of any
  // BLOCK × BLOCK window (at every half block), counting windows with enough strays.
  const sums = (mask) => {
    const w = width + 1;
    const t = new Uint32Array(w * (height + 1));
    for (let y = 0; y < height; ++y)
      for (let x = 0; x < width; ++x)
        t[(y + 1) * w + x + 1] = mask(y * width + x) + t[y * w + x + 1] + t[(y + 1) * w + x] - t[y * w + x];
    return (x0, y0, x1, y1) => t[y1 * w + x1] - t[y0 * w + x1] - t[y1 * w + x0] + t[y0 * w + x0];
  };
  const strays = sums((i) => strayMask[i]);
  const coveredSums = sums((i) => a[i] | b[i]);
  let worstBlock = 0;
  let badBlocks = 0;
  const step = Math.max(1, BLOCK >> 1);
  for (let y = 0; y < height; y += step) {
    for (let x = 0; x < width; x += step) {
      const x1 = Math.min(width, x + BLOCK);
      const y1 = Math.min(height, y + BLOCK);
      const n = strays(x, y, x1, y1);
      if (n <= BLOCK_STRAY_PIXELS) continue;
      const share = n / coveredSums(x, y, x1, y1);
      worstBlock = Math.max(worstBlock, share);
      if (share > BLOCK_STRAY_FRACTION) badBlocks++;
    }
  }
  const ok = missing <= STRAY_PIXELS && extra <= STRAY_PIXELS && badBlocks === 0;
  return {
    ok,
    missing,
    extra,
    coveredDesktop: coveredA,
    coveredPage: coveredB,
    colourStray,
    worstBlock: Math.round(worstBlock * 100) / 100,
    badBlocks,
    worstColour: Math.round(worstColour),
    diff: { width, height, pixels: diff },
  };
}

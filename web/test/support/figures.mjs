// Small helpers of the page's tests: where a scene point shows, and whether two `kaln3d
// --dump` results agree.

// The window pixel (y downwards, rounded) of scene point p under the module's transform t
// ({projection, modelView, viewport}). Written without closures: the tests pass it into the
// page as text.
export function projectToPixel(t, p) {
  const m = (a, v) => [0, 1, 2, 3].map((r) => a[r] * v[0] + a[4 + r] * v[1] + a[8 + r] * v[2] + a[12 + r] * v[3]);
  const eye = m(t.modelView, [p[0], p[1], p[2], 1]);
  const clip = m(t.projection, eye);
  const x = (clip[0] / clip[3] + 1) / 2 * t.viewport[2] + t.viewport[0];
  const y = (clip[1] / clip[3] + 1) / 2 * t.viewport[3] + t.viewport[1];
  return { x: Math.round(x), y: Math.round(t.viewport[3] - y) };
}

// Null when a and b hold the same fields and values, numbers equal within `relative`
// (the module and the desktop may round the last bits of a sum differently); otherwise where
// they first differ.
export function sameDump(a, b, relative = 1e-12, where = '') {
  if (typeof a === 'number' && typeof b === 'number') {
    const scale = Math.max(1, Math.abs(a), Math.abs(b));
    return Math.abs(a - b) <= relative * scale ? null : `${where}: ${a} and ${b}`;
  }
  if (Array.isArray(a) || Array.isArray(b)) {
    if (!Array.isArray(a) || !Array.isArray(b) || a.length !== b.length) return `${where}: ${JSON.stringify(a)} and ${JSON.stringify(b)}`;
    for (let i = 0; i < a.length; ++i) {
      const d = sameDump(a[i], b[i], relative, `${where}[${i}]`);
      if (d) return d;
    }
    return null;
  }
  if (a && b && typeof a === 'object' && typeof b === 'object') {
    const keys = new Set([...Object.keys(a), ...Object.keys(b)]);
    for (const k of keys) {
      const d = sameDump(a[k], b[k], relative, `${where}.${k}`);
      if (d) return d;
    }
    return null;
  }
  return a === b ? null : `${where}: ${JSON.stringify(a)} and ${JSON.stringify(b)}`;
}

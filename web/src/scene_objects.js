// Turns the module's drawn geometry of one frame into three.js objects: the points, lines,
// triangles and labels the desktop sends to OpenGL, shaded as its fixed-function lighting
// shades them (a light from the viewer, the element's colour as ambient reflectance, white
// diffuse, a dim highlight), with the depth fog of straight elements, the quadrics of its
// solid points, tubes and cones, and the texts as pictures at their window position and
// depth. The materials are made once; each frame only refills the buffers.

import {
  BufferAttribute,
  BufferGeometry,
  CanvasTexture,
  CustomBlending,
  AddEquation,
  SrcAlphaFactor,
  OneMinusSrcAlphaFactor,
  DoubleSide,
  InstancedBufferAttribute,
  InstancedBufferGeometry,
  LessDepth,
  LinearFilter,
  Mesh,
  NoBlending,
  OrthographicCamera,
  Points,
  Scene,
  ShaderMaterial,
} from 'three';

// The subdivisions of the desktop's quadrics: point spheres 10 × 10, tubes 18 slices, cones 15.
const POINT_SPHERE_SLICES = 10;
const POINT_SPHERE_STACKS = 10;
const TUBE_SLICES = 18;
const CONE_SLICES = 15;
// Fewer where they show small, so long as the outline stays within half a pixel, down to
// the desktop's own least subdivisions.
const POINT_SPHERE_MINIMUM_SLICES = 6;
const POINT_SPHERE_MINIMUM_STACKS = 3;
const TUBE_MINIMUM_SLICES = 4;
const CONE_MINIMUM_SLICES = 4;
// The element number of the axes' lines in the drawn geometry.
const AXES_ELEMENT = -1;
// Depth fog of straight elements in central projection: exponential, density 0.02.
export const FOG_DENSITY = 0.02;
// A sphere's triangles carry the sphere's diffuse alpha (0.8 of 255).
const SPHERE_ALPHA = 204;

// The desktop's light: ambient 0.5 and diffuse 0.4 from +z of eye space, OpenGL's global
// ambient 0.2, a specular 0.1 with shininess 56 around the same direction (no local viewer).
const LIGHTING_GLSL = `
  vec3 litColour(vec3 ambientColour, vec3 n) {
    float d = max(n.z, 0.0);
    float s = d > 0.0 ? pow(d, 56.0) * 0.1 : 0.0;
    return ambientColour * 0.7 + vec3(0.4 * d + s);
  }
  // Whether the side of normal n (eye space) at eye point p faces the viewer.
  float facing(vec3 n, vec3 p) {
    vec3 toEye = projectionMatrix[3][3] == 0.0 ? -p : vec3(0.0, 0.0, 1.0);
    return dot(n, toEye) >= 0.0 ? 1.0 : -1.0;
  }
`;

const FOG_GLSL = `
  uniform float fogDensity;
  uniform vec3 fogColour;
  vec3 fogged(vec3 c, float eyeDistance, float on) {
    if (on < 0.5 || fogDensity <= 0.0) return c;
    float f = clamp(exp(-fogDensity * eyeDistance), 0.0, 1.0);
    return mix(fogColour, c, f);
  }
`;

// Triangles of surfaces: lit on both sides (the side facing the viewer takes the normal
// pointing to it), or unlit in their colour and alpha. `showSide` keeps only the faces turned
// away (1) or towards the viewer (2), for spheres drawn inner half first.
const TRIANGLE_VERTEX = `
  attribute vec4 colour;
  attribute float lit;
  varying vec4 vColour;
  varying vec4 vOther;
  varying float vFacing;
  ${LIGHTING_GLSL}
  void main() {
    vec4 eye = modelViewMatrix * vec4(position, 1.0);
    vec4 c = colour / 255.0;
    vec3 n = normalize(normalMatrix * normal);
    vFacing = facing(n, eye.xyz);
    if (lit > 0.5) {
      vColour = vec4(litColour(c.rgb, n), c.a);
      vOther = vec4(litColour(c.rgb, -n), c.a);
    } else {
      vColour = c;
      vOther = c;
    }
    gl_Position = projectionMatrix * eye;
  }
`;

const TRIANGLE_FRAGMENT = `
  uniform float showSide;
  varying vec4 vColour;
  varying vec4 vOther;
  varying float vFacing;
  void main() {
    if (showSide == 1.0 && vFacing > 0.0) discard;
    if (showSide == 2.0 && vFacing <= 0.0) discard;
    vec4 c = vFacing > 0.0 ? vColour : vOther;
    gl_FragColor = vec4(clamp(c.rgb, 0.0, 1.0), c.a);
  }
`;

// Solid points, tubes and cones: a unit mesh placed per instance.
//   kind 0: sphere, centre `from`, radius `radius`;
//   kind 1: tube from `from` to `to` of radius `radius`;
//   kind 2: cone with its base of radius `radius` at `from` and its tip at `to`.
const QUADRIC_VERTEX = `
  uniform float kind;
  attribute vec3 from;
  attribute vec3 to;
  attribute float radius;
  attribute vec4 colour;
  attribute float fog;
  varying vec4 vColour;
  varying float vEyeDistance;
  varying float vFog;
  ${LIGHTING_GLSL}
  void main() {
    vec3 p;
    vec3 n;
    if (kind == 0.0) {
      p = from + position * radius;
      n = normal;
    } else {
      vec3 axis = to - from;
      float len = length(axis);
      vec3 w = len > 0.0 ? axis / len : vec3(0.0, 0.0, 1.0);
      vec3 helper = abs(w.z) < 0.9 ? vec3(0.0, 0.0, 1.0) : vec3(1.0, 0.0, 0.0);
      vec3 u = normalize(cross(w, helper));
      vec3 v = cross(w, u);
      vec3 radial = u * position.x + v * position.y;
      if (kind == 1.0) {
        p = from + radial * radius + axis * position.z;
        n = radial;
      } else {
        p = from + radial * radius * (1.0 - position.z) + axis * position.z;
        n = normalize(radial * len + w * radius);
      }
    }
    vec4 eye = modelViewMatrix * vec4(p, 1.0);
    vEyeDistance = abs(eye.z);
    vFog = fog;
    vec3 en = normalize(normalMatrix * n);
    vColour = vec4(litColour(colour.rgb / 255.0, en), 1.0);
    gl_Position = projectionMatrix * eye;
  }
`;

const QUADRIC_FRAGMENT = `
  varying vec4 vColour;
  varying float vEyeDistance;
  varying float vFog;
  ${FOG_GLSL}
  void main() {
    gl_FragColor = vec4(fogged(clamp(vColour.rgb, 0.0, 1.0), vEyeDistance, vFog), 1.0);
  }
`;

// Flat lines: each segment a quad spread across the line by half its width in pixels on
// either side, its outer pixel blended as OpenGL's smooth lines are. Flat straight elements
// are unlit; the line axes keep the lighting on with the frame's first normal, the world's
// z axis.
const LINE_VERTEX = `
  attribute vec3 from;
  attribute vec3 to;
  attribute vec4 colour;
  attribute float width;
  attribute float fog;
  attribute float lit;
  uniform vec2 viewport;
  uniform float smoothLines;
  varying vec4 vColour;
  varying float vAcross;
  varying float vHalf;
  varying float vEyeDistance;
  varying float vFog;
  ${LIGHTING_GLSL}
  void main() {
    vec4 eyeA = modelViewMatrix * vec4(from, 1.0);
    vec4 eyeB = modelViewMatrix * vec4(to, 1.0);
    if (projectionMatrix[3][3] == 0.0) {
      // Both ends in front of the near plane, so that the direction on screen holds.
      float nearZ = -projectionMatrix[3][2] / (projectionMatrix[2][2] - 1.0);
      if (eyeA.z > nearZ) eyeA = mix(eyeA, eyeB, (eyeA.z - nearZ) / (eyeA.z - eyeB.z));
      if (eyeB.z > nearZ) eyeB = mix(eyeB, eyeA, (eyeB.z - nearZ) / (eyeB.z - eyeA.z));
    }
    vec4 clipA = projectionMatrix * eyeA;
    vec4 clipB = projectionMatrix * eyeB;
    vec2 a = clipA.xy / clipA.w * viewport * 0.5;
    vec2 b = clipB.xy / clipB.w * viewport * 0.5;
    vec2 along = b - a;
    float len = length(along);
    vec2 dir = len > 1e-6 ? along / len : vec2(1.0, 0.0);
    vec2 across = vec2(-dir.y, dir.x);
    // Smooth lines blend over one more pixel on each side; aliased ones cover their width.
    float halfWidth = max(width, 1.0) * 0.5 + (smoothLines > 0.5 ? 0.5 : 0.0);
    bool atStart = position.x < 0.5;
    vec4 clip = atStart ? clipA : clipB;
    vec2 offset = across * position.y * halfWidth;
    clip.xy += offset / (viewport * 0.5) * clip.w;
    gl_Position = clip;
    vColour = lit > 0.5 ? vec4(litColour(colour.rgb / 255.0, normalize(normalMatrix * vec3(0.0, 0.0, 1.0))), 1.0)
                        : colour / 255.0;
    vAcross = position.y * halfWidth;
    vHalf = smoothLines > 0.5 ? max(width, 1.0) * 0.5 : 1e6;
    vEyeDistance = abs((atStart ? eyeA : eyeB).z);
    vFog = fog;
  }
`;

const LINE_FRAGMENT = `
  varying vec4 vColour;
  varying float vAcross;
  varying float vHalf;
  varying float vEyeDistance;
  varying float vFog;
  ${FOG_GLSL}
  void main() {
    float coverage = clamp(vHalf + 0.5 - abs(vAcross), 0.0, 1.0);
    if (coverage <= 0.0) discard;
    gl_FragColor = vec4(fogged(clamp(vColour.rgb, 0.0, 1.0), vEyeDistance, vFog), coverage);
  }
`;

// Flat points: squares of their pixel size, round with a blended edge when the construction
// is antialiased, as OpenGL's smooth points are. Lighting stays on for them on the desktop,
// with the world's z axis as normal.
const POINT_VERTEX = `
  attribute vec4 colour;
  attribute float size;
  uniform float round;
  varying vec4 vColour;
  varying float vSize;
  ${LIGHTING_GLSL}
  void main() {
    gl_Position = projectionMatrix * modelViewMatrix * vec4(position, 1.0);
    vSize = max(size, 1.0);
    gl_PointSize = round > 0.5 ? vSize + 1.0 : vSize;
    vColour = vec4(litColour(colour.rgb / 255.0, normalize(normalMatrix * vec3(0.0, 0.0, 1.0))), 1.0);
  }
`;

const POINT_FRAGMENT = `
  uniform float round;
  varying vec4 vColour;
  varying float vSize;
  void main() {
    float coverage = 1.0;
    if (round > 0.5) {
      vec2 p = (gl_PointCoord - 0.5) * (vSize + 1.0);
      coverage = clamp(vSize * 0.5 + 0.5 - length(p), 0.0, 1.0);
      if (coverage <= 0.0) discard;
    }
    gl_FragColor = vec4(clamp(vColour.rgb, 0.0, 1.0), coverage);
  }
`;

// Texts: a picture placed at window pixels (y downwards), at the window depth of its layer.
const TEXT_VERTEX = `
  attribute vec4 rect;   // left, top, width, height
  attribute float depth; // window depth, 0 near to 1 far
  attribute vec4 uvRect; // the picture's place in the atlas
  uniform vec2 viewport;
  varying vec2 vUv;
  void main() {
    vec2 p = rect.xy + position.xy * rect.zw;
    vec2 ndc = vec2(p.x / viewport.x * 2.0 - 1.0, 1.0 - p.y / viewport.y * 2.0);
    gl_Position = vec4(ndc, depth * 2.0 - 1.0, 1.0);
    vUv = uvRect.xy + position.xy * uvRect.zw;
  }
`;

const TEXT_FRAGMENT = `
  uniform sampler2D atlas;
  varying vec2 vUv;
  void main() {
    vec4 c = texture2D(atlas, vUv);
    if (c.a < 0.5) discard;
    gl_FragColor = vec4(c.rgb, 1.0);
  }
`;

const BLENDING = {
  blending: CustomBlending,
  blendEquation: AddEquation,
  blendSrc: SrcAlphaFactor,
  blendDst: OneMinusSrcAlphaFactor,
};

export function colourCss(c) {
  const r = c & 0xff;
  const g = (c >>> 8) & 0xff;
  const b = (c >>> 16) & 0xff;
  return `rgb(${r}, ${g}, ${b})`;
}

// The pixel height of a font record: a negative height is the character height, a positive
// one the cell height (about 1.15 character heights in the usual faces), 0 the default 16.
export function fontPixels(font) {
  const h = font && font.height ? font.height : -13;
  if (h < 0) return -h;
  return Math.max(1, Math.round(h / 1.15));
}

export function fontCss(font) {
  const weight = font && font.weight > 0 ? Math.min(Math.max(font.weight, 100), 900) : 400;
  const style = font && font.italic ? 'italic ' : '';
  const face = ((font && font.face) || 'Arial').replace(/["\\]/g, '');
  return `${style}${weight} ${fontPixels(font)}px "${face}", "Liberation Sans", Arial, sans-serif`;
}

// The unit meshes, with GLU's layout: a sphere of slices × stacks, an open tube and a cone
// along z from 0 to 1.
function sphereMesh(slices, stacks) {
  const positions = [];
  const index = [];
  for (let j = 0; j <= stacks; ++j) {
    const phi = (Math.PI * j) / stacks;
    for (let i = 0; i <= slices; ++i) {
      const theta = (2 * Math.PI * i) / slices;
      positions.push(Math.sin(phi) * Math.cos(theta), Math.sin(phi) * Math.sin(theta), Math.cos(phi));
    }
  }
  for (let j = 0; j < stacks; ++j) {
    for (let i = 0; i < slices; ++i) {
      const a = j * (slices + 1) + i;
      const b = a + slices + 1;
      index.push(a, b, a + 1, a + 1, b, b + 1);
    }
  }
  const p = new BufferAttribute(new Float32Array(positions), 3);
  return { positionAttribute: p, normalAttribute: p, indexAttribute: new BufferAttribute(new Uint16Array(index), 1) };
}

function tubeMesh(slices) {
  const positions = [];
  const normals = [];
  const index = [];
  for (let i = 0; i <= slices; ++i) {
    const t = (2 * Math.PI * i) / slices;
    const x = Math.cos(t);
    const y = Math.sin(t);
    positions.push(x, y, 0, x, y, 1);
    normals.push(x, y, 0, x, y, 0);
  }
  for (let i = 0; i < slices; ++i) {
    const a = 2 * i;
    index.push(a, a + 2, a + 1, a + 1, a + 2, a + 3);
  }
  return {
    positionAttribute: new BufferAttribute(new Float32Array(positions), 3),
    normalAttribute: new BufferAttribute(new Float32Array(normals), 3),
    indexAttribute: new BufferAttribute(new Uint16Array(index), 1),
  };
}

// Pictures of texts packed into one canvas per frame: labels change with every step of a
// drag (numbers) and a texture per label would cost an upload each.
class TextAtlas {
  constructor() {
    this.canvas = document.createElement('canvas');
    this.canvas.width = 1024;
    this.canvas.height = 256;
    this.context = this.canvas.getContext('2d', { willReadFrequently: false });
    this.texture = new CanvasTexture(this.canvas);
    this.texture.minFilter = LinearFilter;
    this.texture.magFilter = LinearFilter;
    this.texture.generateMipmaps = false;
    this.texture.flipY = false;
    this.measureCache = new Map();
  }

  // Width by the advance of the text and height by the font's ascent and descent, as the
  // desktop's text blocks are measured.
  measure(text, font) {
    const css = fontCss(font);
    const key = `${css}\u001f${text}`;
    let m = this.measureCache.get(key);
    if (m) return m;
    this.context.font = css;
    const metrics = this.context.measureText(text);
    const px = fontPixels(font);
    const ascent = Math.round(metrics.fontBoundingBoxAscent ?? px * 0.905);
    const descent = Math.round(metrics.fontBoundingBoxDescent ?? px * 0.212);
    m = { width: Math.round(metrics.width), height: ascent + descent, ascent };
    if (this.measureCache.size > 4096) this.measureCache.clear();
    this.measureCache.set(key, m);
    return m;
  }

  // Lays out and paints the labels; each gets its place in the atlas (uv) and its size.
  paint(labels, boxColour) {
    const placed = [];
    let x = 0;
    let y = 0;
    let rowHeight = 0;
    const maxWidth = 2048;
    for (const label of labels) {
      const lines = label.lines;
      let width = 0;
      let height = 0;
      let ascent = 0;
      for (const line of lines) {
        const m = this.measure(line, label.font);
        width = Math.max(width, m.width);
        height += m.height;
        if (!ascent) ascent = m.ascent;
      }
      if (width <= 0 || height <= 0) {
        placed.push(null);
        continue;
      }
      if (x + width > maxWidth) {
        x = 0;
        y += rowHeight + 1;
        rowHeight = 0;
      }
      placed.push({ x, y, width, height, ascent });
      x += width + 1;
      rowHeight = Math.max(rowHeight, height);
    }
    const needW = 2048;
    const needH = Math.max(16, y + rowHeight + 1);
    if (this.canvas.width < needW || this.canvas.height < needH) {
      this.canvas.width = Math.max(this.canvas.width, needW);
      let h = this.canvas.height;
      while (h < needH) h *= 2;
      this.canvas.height = h;
      this.texture.dispose();
      this.texture = new CanvasTexture(this.canvas);
      this.texture.minFilter = LinearFilter;
      this.texture.magFilter = LinearFilter;
      this.texture.generateMipmaps = false;
      this.texture.flipY = false;
    }
    const g = this.context;
    g.clearRect(0, 0, this.canvas.width, this.canvas.height);
    g.textBaseline = 'alphabetic';
    labels.forEach((label, i) => {
      const p = placed[i];
      if (!p) return;
      if (label.box) {
        g.fillStyle = colourCss(boxColour);
        g.fillRect(p.x, p.y, p.width, p.height);
      }
      g.font = fontCss(label.font);
      g.fillStyle = colourCss(label.colour);
      let lineTop = p.y;
      for (const line of label.lines) {
        const m = this.measure(line, label.font);
        g.fillText(line, p.x, lineTop + m.ascent);
        lineTop += m.height;
      }
      if (label.frame !== undefined && label.frame !== null) {
        g.strokeStyle = colourCss(label.frame);
        g.lineWidth = 2;
        g.strokeRect(p.x + 1, p.y + 1, p.width - 2, p.height - 2);
      }
    });
    this.texture.needsUpdate = true;
    return placed;
  }
}

function attribute(geometry, name, array, size, instanced) {
  const a = instanced ? new InstancedBufferAttribute(array, size) : new BufferAttribute(array, size);
  geometry.setAttribute(name, a);
}

// Growing typed arrays, kept between frames.
class Floats {
  constructor() {
    this.array = new Float32Array(1024);
    this.length = 0;
  }
  reset() {
    this.length = 0;
  }
  ensure(extra) {
    if (this.length + extra <= this.array.length) return;
    let n = this.array.length;
    while (n < this.length + extra) n *= 2;
    const a = new this.array.constructor(n);
    a.set(this.array.subarray(0, this.length));
    this.array = a;
  }
  push3(x, y, z) {
    this.ensure(3);
    const a = this.array;
    a[this.length++] = x;
    a[this.length++] = y;
    a[this.length++] = z;
  }
  push1(x) {
    this.ensure(1);
    this.array[this.length++] = x;
  }
  view() {
    return this.array.slice(0, this.length);
  }
}

class Bytes extends Floats {
  constructor() {
    super();
    this.array = new Uint8Array(4096);
  }
  pushColour(c, alpha) {
    this.ensure(4);
    const a = this.array;
    a[this.length++] = c & 0xff;
    a[this.length++] = (c >>> 8) & 0xff;
    a[this.length++] = (c >>> 16) & 0xff;
    a[this.length++] = alpha;
  }
}

// Instanced data of one kind of quadric at one subdivision.
class QuadricBatch {
  constructor(kind, sides, stacks) {
    this.kind = kind;
    this.sides = sides;
    this.stacks = stacks;
    this.from = new Floats();
    this.to = new Floats();
    this.radius = new Floats();
    this.colour = new Bytes();
    this.fog = new Floats();
    this.count = 0;
  }
  add(ax, ay, az, bx, by, bz, radius, colour, fog) {
    this.from.push3(ax, ay, az);
    this.to.push3(bx, by, bz);
    this.radius.push1(radius);
    this.colour.pushColour(colour, 255);
    this.fog.push1(fog ? 1 : 0);
    this.count++;
  }
}

// The fewest sides n (minimum ≤ n ≤ fixed) of a polygon inscribed in a circle of r pixels
// that strays at most half a pixel from it, r (1 − cos(π/n)) ≤ 1/2, as the desktop's
// adaptive frames choose them; the fixed count for a circle too large for that.
export function polygonSidesFor(radiusPixels, minimum, fixed) {
  if (!(radiusPixels > 0) || !Number.isFinite(radiusPixels)) return fixed;
  for (let n = minimum; n < fixed; ++n) if (radiusPixels * (1 - Math.cos(Math.PI / n)) <= 0.5) return n;
  return fixed;
}

// Slices × stacks of a point's sphere: faces lie at least cos(π/slices) cos(π/(2 stacks))
// radii from the centre.
export function sphereDivisionsFor(radiusPixels) {
  const fixed = { slices: POINT_SPHERE_SLICES, stacks: POINT_SPHERE_STACKS };
  if (!(radiusPixels > 0) || !Number.isFinite(radiusPixels)) return fixed;
  const limit = 1 - 0.5 / radiusPixels;
  let best = fixed;
  for (let slices = POINT_SPHERE_MINIMUM_SLICES; slices <= POINT_SPHERE_SLICES; ++slices) {
    for (let stacks = POINT_SPHERE_MINIMUM_STACKS; stacks <= POINT_SPHERE_STACKS; ++stacks) {
      if (Math.cos(Math.PI / slices) * Math.cos(Math.PI / (2 * stacks)) < limit) continue;
      if (slices * stacks < best.slices * best.stacks) best = { slices, stacks };
      break;
    }
  }
  return best;
}

// Pixels per scene unit near a point or along a segment, for one frame: the projection's
// scale at the nearest eye depth (central projection) or anywhere (parallel). Negative when
// the whole primitive lies behind the viewer.
class DetailScale {
  constructor(frame) {
    const p = frame.projection;
    this.m = frame.modelView;
    this.parallel = p[15] !== 0;
    this.pixels = (p[5] * frame.height) / 2;
    this.near = this.parallel ? 0 : p[14] / (p[10] - 1);
  }
  depth(x, y, z) {
    const m = this.m;
    return -(m[2] * x + m[6] * y + m[10] * z + m[14]);
  }
  scaleAt(c, r) {
    if (this.parallel) return this.pixels;
    const d = this.depth(c[0], c[1], c[2]) - r;
    if (d + 2 * r < this.near) return -1;
    return this.pixels / Math.max(d, this.near);
  }
  segmentScale(a, b, r) {
    if (this.parallel) return this.pixels;
    const d = Math.min(this.depth(a[0], a[1], a[2]), this.depth(b[0], b[1], b[2])) - r;
    if (Math.max(this.depth(a[0], a[1], a[2]), this.depth(b[0], b[1], b[2])) + r < this.near) return -1;
    return this.pixels / Math.max(d, this.near);
  }
}

// Keeps the three.js scene of one view and refills it from each frame of drawn geometry.
export class SceneObjects {
  constructor() {
    this.scene = new Scene();
    this.camera = new OrthographicCamera(); // its matrices are the module's, set per frame
    this.camera.matrixAutoUpdate = false;
    this.camera.matrixWorldAutoUpdate = false;
    this.atlas = new TextAtlas();
    this.fogUniforms = { fogDensity: { value: 0 }, fogColour: { value: [0, 0, 0] } };
    this.viewport = { value: [1, 1] };

    const material = (vertexShader, fragmentShader, uniforms, extra = {}) =>
      new ShaderMaterial({
        vertexShader,
        fragmentShader,
        uniforms,
        side: DoubleSide,
        transparent: true,
        depthFunc: LessDepth,
        ...BLENDING,
        ...extra,
      });

    this.meshCache = new Map();
    this.quadricMaterials = [0, 1, 2].map((kind) =>
      material(QUADRIC_VERTEX, QUADRIC_FRAGMENT, { ...this.fogUniforms, kind: { value: kind } }, { blending: NoBlending }),
    );
    this.smoothLines = { value: 0 };
    this.lineMaterial = material(LINE_VERTEX, LINE_FRAGMENT, {
      ...this.fogUniforms,
      viewport: this.viewport,
      smoothLines: this.smoothLines,
    });
    this.roundPoints = { value: 1 };
    this.pointMaterial = material(POINT_VERTEX, POINT_FRAGMENT, { round: this.roundPoints });
    // A surface wins over the lines lying in it (the axes in the plane z = 0 under a polygon),
    // as it does on the desktop, rather than either showing in stripes.
    this.triangleMaterials = [0, 1, 2].map((side) =>
      material(TRIANGLE_VERTEX, TRIANGLE_FRAGMENT, { showSide: { value: side } }, {
        polygonOffset: true,
        polygonOffsetFactor: 0,
        polygonOffsetUnits: -4,
      }),
    );
    this.textMaterial = material(TEXT_VERTEX, TEXT_FRAGMENT, {
      viewport: this.viewport,
      atlas: { value: this.atlas.texture },
    }, { blending: NoBlending });
    this.objects = [];
    this.lineQuad = new BufferAttribute(new Float32Array([0, -1, 0, 0, 1, 0, 1, 1, 0, 0, -1, 0, 1, 1, 0, 1, -1, 0]), 3);
    this.textQuad = new BufferAttribute(new Float32Array([0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0]), 3);
  }

  measureText(text, font) {
    return this.atlas.measure(text, font);
  }

  clear() {
    for (const o of this.objects) {
      o.geometry.dispose();
      this.scene.remove(o);
    }
    this.objects = [];
  }

  add(object) {
    object.renderOrder = this.objects.length;
    object.frustumCulled = false;
    this.scene.add(object);
    this.objects.push(object);
  }

  setCamera(frame) {
    this.camera.projectionMatrix.fromArray(frame.projection);
    this.camera.projectionMatrixInverse.copy(this.camera.projectionMatrix).invert();
    this.camera.matrixWorldInverse.fromArray(frame.modelView);
    this.camera.matrixWorld.copy(this.camera.matrixWorldInverse).invert();
  }

  // frame (see core.js): camera matrices, size, background, projection kind, antialiasing,
  // and the drawn points, lines, triangles and labels in drawing order.
  build(frame) {
    this.clear();
    this.setCamera(frame);
    const bg = frame.background >>> 0;
    this.fogUniforms.fogDensity.value = frame.projectionKind === 0 ? FOG_DENSITY : 0;
    this.fogUniforms.fogColour.value = [(bg & 0xff) / 255, ((bg >>> 8) & 0xff) / 255, ((bg >>> 16) & 0xff) / 255];
    this.viewport.value = [frame.width, frame.height];
    this.roundPoints.value = frame.antialiasing ? 1 : 0;
    this.smoothLines.value = frame.antialiasing ? 1 : 0;

    this.addPointsAndLines(frame);
    // Name labels are drawn with the elements, before the surfaces; numbers, coordinates
    // and texts lie on layers of their own in front of (or behind) everything.
    const placed = this.atlas.paint(frame.labels, frame.background);
    this.addLabels(frame.labels, placed, (l) => l.kind === 'name');
    this.addTriangles(frame.triangles);
    this.addLabels(frame.labels, placed, (l) => l.kind !== 'name');
  }

  // The quadric meshes with `sides` around (tubes, cones) or slices × stacks (spheres),
  // made once each.
  quadricMesh(kind, sides, stacks) {
    const key = `${kind}:${sides}:${stacks}`;
    let mesh = this.meshCache.get(key);
    if (!mesh) {
      mesh = kind === 'sphere' ? sphereMesh(sides, stacks) : tubeMesh(sides);
      this.meshCache.set(key, mesh);
    }
    return mesh;
  }

  addPointsAndLines(frame) {
    const detail = new DetailScale(frame);
    // Instances by kind and subdivision: "tube:6" → batch.
    const batches = new Map();
    const batchFor = (kind, sides, stacks = 0) => {
      const key = `${kind}:${sides}:${stacks}`;
      let b = batches.get(key);
      if (!b) {
        b = new QuadricBatch(kind, sides, stacks);
        batches.set(key, b);
      }
      return b;
    };
    const flatPositions = new Floats();
    const flatColours = new Bytes();
    const flatSizes = new Floats();
    const P = frame.points;
    const pointCount = P.sizes.length;
    const at = [0, 0, 0];
    for (let i = 0; i < pointCount; ++i) {
      const x = P.positions[3 * i], y = P.positions[3 * i + 1], z = P.positions[3 * i + 2];
      const colour = P.colours[i];
      if (P.flat[i]) {
        flatPositions.push3(x, y, z);
        flatColours.pushColour(colour, 255);
        flatSizes.push1(P.sizes[i]);
        continue;
      }
      const r = P.sizes[i];
      if (!(r > 0)) continue;
      at[0] = x; at[1] = y; at[2] = z;
      const pixels = r * detail.scaleAt(at, r);
      if (pixels < 0) continue; // behind the viewer
      const d = sphereDivisionsFor(pixels);
      batchFor('sphere', d.slices, d.stacks).add(x, y, z, x, y, z, r, colour, false);
    }
    const lineFrom = new Floats();
    const lineTo = new Floats();
    const lineColours = new Bytes();
    const lineWidths = new Floats();
    const lineFog = new Floats();
    const lineLit = new Floats();
    const L = frame.lines;
    const lineCount = L.widths.length;
    const a = [0, 0, 0];
    const e = [0, 0, 0];
    for (let i = 0; i < lineCount; ++i) {
      const o = 6 * i;
      a[0] = L.positions[o]; a[1] = L.positions[o + 1]; a[2] = L.positions[o + 2];
      e[0] = L.positions[o + 3]; e[1] = L.positions[o + 4]; e[2] = L.positions[o + 5];
      const colour = L.colours[i];
      const flat = L.flat[i] !== 0;
      const fogged = L.fogged[i] !== 0;
      const width = L.widths[i];
      const headLength = L.heads[2 * i];
      let tx = e[0], ty = e[1], tz = e[2];
      if (headLength > 0) {
        const dx = e[0] - a[0], dy = e[1] - a[1], dz = e[2] - a[2];
        const len = Math.hypot(dx, dy, dz);
        if (len > 0) {
          const k = Math.max(0, (len - headLength) / len);
          const bx = a[0] + dx * k, by = a[1] + dy * k, bz = a[2] + dz * k;
          const headRadius = L.heads[2 * i + 1];
          const pixels = headRadius * detail.segmentScale(a, e, headRadius);
          if (pixels >= 0)
            batchFor('cone', polygonSidesFor(pixels, CONE_MINIMUM_SLICES, CONE_SLICES))
              .add(bx, by, bz, e[0], e[1], e[2], headRadius, colour, fogged);
          // The solid shaft stops at the cone; a flat one runs to the tip.
          if (!flat) {
            tx = bx; ty = by; tz = bz;
          }
        }
      }
      if (flat) {
        lineFrom.push3(a[0], a[1], a[2]);
        lineTo.push3(tx, ty, tz);
        lineColours.pushColour(colour, 255);
        lineWidths.push1(width);
        lineFog.push1(fogged ? 1 : 0);
        lineLit.push1(L.elements[i] === AXES_ELEMENT ? 1 : 0);
      } else if (width > 0) {
        e[0] = tx; e[1] = ty; e[2] = tz;
        const pixels = width * detail.segmentScale(a, e, width);
        if (pixels < 0) continue;
        batchFor('tube', polygonSidesFor(pixels, TUBE_MINIMUM_SLICES, TUBE_SLICES))
          .add(a[0], a[1], a[2], tx, ty, tz, width, colour, fogged);
      }
    }
    const kindNumber = { sphere: 0, tube: 1, cone: 2 };
    for (const batch of batches.values()) {
      const mesh = this.quadricMesh(batch.kind, batch.sides, batch.stacks);
      const g = new InstancedBufferGeometry();
      g.setAttribute('position', mesh.positionAttribute);
      g.setAttribute('normal', mesh.normalAttribute);
      g.setIndex(mesh.indexAttribute);
      attribute(g, 'from', batch.from.view(), 3, true);
      attribute(g, 'to', batch.to.view(), 3, true);
      attribute(g, 'radius', batch.radius.view(), 1, true);
      attribute(g, 'colour', batch.colour.view(), 4, true);
      attribute(g, 'fog', batch.fog.view(), 1, true);
      g.instanceCount = batch.count;
      this.add(new Mesh(g, this.quadricMaterials[kindNumber[batch.kind]]));
    }
    if (lineWidths.length > 0) {
      const g = new InstancedBufferGeometry();
      g.setAttribute('position', this.lineQuad);
      attribute(g, 'from', lineFrom.view(), 3, true);
      attribute(g, 'to', lineTo.view(), 3, true);
      attribute(g, 'colour', lineColours.view(), 4, true);
      attribute(g, 'width', lineWidths.view(), 1, true);
      attribute(g, 'fog', lineFog.view(), 1, true);
      attribute(g, 'lit', lineLit.view(), 1, true);
      g.instanceCount = lineWidths.length;
      this.add(new Mesh(g, this.lineMaterial));
    }
    if (flatSizes.length > 0) {
      const g = new BufferGeometry();
      attribute(g, 'position', flatPositions.view(), 3, false);
      attribute(g, 'colour', flatColours.view(), 4, false);
      attribute(g, 'size', flatSizes.view(), 1, false);
      this.add(new Points(g, this.pointMaterial));
    }
  }

  // Triangles in drawing order; a sphere's are drawn twice, its inner half first, as the
  // desktop draws transparent spheres.
  addTriangles(t) {
    const n = t.count;
    if (!n) return;
    const g = new BufferGeometry();
    attribute(g, 'position', t.positions, 3, false);
    attribute(g, 'normal', t.normals, 3, false);
    attribute(g, 'colour', t.colours, 4, false);
    attribute(g, 'lit', t.lit, 1, false);
    const isSphere = (i) => t.colours[i * 12 + 3] === SPHERE_ALPHA && t.lit[i * 3] > 0;
    const isSameRun = (i, j) => (isSphere(i) ? isSphere(j) && t.elements[i] === t.elements[j] : !isSphere(j));
    // One mesh: each run of triangles a group, drawn in order with the material of its side.
    let start = 0;
    while (start < n) {
      let end = start + 1;
      while (end < n && isSameRun(start, end)) end++;
      for (const side of isSphere(start) ? [1, 2] : [0]) g.addGroup(start * 3, (end - start) * 3, side);
      start = end;
    }
    this.add(new Mesh(g, this.triangleMaterials));
  }

  addLabels(labels, placed, wanted) {
    this.textMaterial.uniforms.atlas.value = this.atlas.texture;
    const rects = new Floats();
    const depths = new Floats();
    const uvs = new Floats();
    const aw = this.atlas.canvas.width;
    const ah = this.atlas.canvas.height;
    labels.forEach((label, i) => {
      const p = placed[i];
      if (!p || !wanted(label)) return;
      // A name label's raster point is the lower-left corner of its text block.
      const top = label.kind === 'name' ? label.y - p.height : label.y;
      rects.push3(label.x, top, p.width);
      rects.push1(p.height);
      depths.push1(label.depth);
      uvs.push3(p.x / aw, p.y / ah, p.width / aw);
      uvs.push1(p.height / ah);
      label.measured = { width: p.width, height: p.height };
    });
    if (depths.length === 0) return;
    const g = new InstancedBufferGeometry();
    g.setAttribute('position', this.textQuad);
    attribute(g, 'rect', rects.view(), 4, true);
    attribute(g, 'depth', depths.view(), 1, true);
    attribute(g, 'uvRect', uvs.view(), 4, true);
    g.instanceCount = depths.length;
    this.add(new Mesh(g, this.textMaterial));
  }
}

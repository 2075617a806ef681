// The module's construction as the page uses it: one `Document` of the WebAssembly module
// (src/web/bindings.cpp) and the language texts, with its drawn geometry put into the form
// the three.js objects are built from.

import englishTexts from '../../Languages/English.lng';
import spanishTexts from '../../Languages/Spanish.lng';

const ET_PARAMETER = 10550;
// The cursor message of an element names its kind: the kind-name texts, indexed by kind
// 1-17, and the text of an offered intersection.
const KIND_NAME_KEYS = [
  0, 50100, 50110, 50111, 50115, 50120, 50125, 50130, 50150, 50155, 50160, 50170, 50165, 50200, 50210,
  50250, 50105, 50300,
];
const TXT_TYPE_INTERSECTION = 50850;
// The cursor message's place beside the mouse, its layer, and its colour without the
// element's own: the "FontMC" colour a fresh installation has (red).
const MESSAGE_OFFSET_X = 12;
const MESSAGE_OFFSET_Y = 18;
const OVERLAY_DEPTH_MESSAGE = 0.00005;
const MESSAGE_COLOUR = 0x0000ff;
const NO_COLOUR = 0xffffffff;

// The language of the browser: Spanish for any Spanish, English for everything else.
export function pageLanguage(languages) {
  for (const l of languages || []) {
    const tag = String(l).toLowerCase();
    if (tag.startsWith('es')) return 'es';
    if (tag.startsWith('en')) return 'en';
  }
  return 'en';
}

// A name as the cursor message shows it: blanks at the ends and one trailing "=" dropped.
export function messageName(name) {
  let s = String(name).trim();
  if (s.endsWith('=')) s = s.slice(0, -1);
  return s.trim();
}

export class Core {
  constructor(module, language) {
    this.module = module;
    const [file, bytes] = language === 'es' ? ['Spanish.lng', spanishTexts] : ['English.lng', englishTexts];
    this.language = new module.Language(file, bytes);
    this.doc = new module.Document();
    this.doc.setInvalidValueText(this.text(module.TXT_UNDEFINED));
    this.fileView = this.doc.view();
    this.mouse = { x: 0, y: 0 };
  }

  text(key) {
    return this.language.textOf(key);
  }

  // 0 when the bytes were read; otherwise the key of the text saying why not.
  open(bytes) {
    const result = this.doc.open(bytes);
    if (result !== this.module.LOAD_READ) return this.module.loadMessageKey(result) || 20007;
    this.fileView = this.doc.view();
    this.antialiasing = JSON.parse(this.doc.dump()).antialiasing !== 0;
    return 0;
  }

  save() {
    return this.doc.save();
  }

  dump() {
    return this.doc.dump();
  }

  canUndo() {
    return this.doc.canUndo();
  }

  canRedo() {
    return this.doc.canRedo();
  }

  undo() {
    if (!this.doc.canUndo()) return false;
    this.doc.undo();
    return true;
  }

  redo() {
    if (!this.doc.canRedo()) return false;
    this.doc.redo();
    return true;
  }

  restoreView() {
    this.doc.setView(this.fileView);
  }

  // The parameters, in list order: {position, name, value, valueText, min, max}.
  parameters() {
    return this.doc
      .elements()
      .filter((e) => e.type === ET_PARAMETER)
      .map((e) => ({
        position: e.index,
        name: messageName(e.name ?? ''),
        value: e.value,
        valueText: e.valueText,
        min: e.min,
        max: e.max,
      }));
  }

  setParameter(position, value) {
    this.doc.setParameter(position, value);
    return this.module.formatNumber(value, 2);
  }

  endParameterChange() {
    this.doc.finishParameter();
  }

  setViewSize(width, height, screenScale) {
    this.screenScale = screenScale;
    this.doc.setViewport(width, height, screenScale);
  }

  navigate(mode, shift, x0, y0, x1, y1) {
    this.doc.navigate(mode, shift, x0, y0, x1, y1);
  }

  endNavigation() {
    this.doc.recordViewStep();
  }

  // ---- the Interaction steps -----------------------------------------------------------

  step(name, input) {
    this.mouse = { x: input.x, y: input.y };
    const o = this.doc[name]({
      x: input.x,
      y: input.y,
      button: input.button,
      held: input.held,
      shift: input.shift,
      ctrl: input.ctrl,
      other: input.otherModifiers,
    });
    return this.outcome(o);
  }

  outcome(o) {
    return {
      repaint: o.repaint,
      stepRecorded: o.stepRecorded,
      dragged: !!o.dragging,
      takeFocus: false,
      cursor: o.cursorTool !== undefined ? { tool: o.cursorTool, dragging: !!o.dragging } : null,
    };
  }

  press(input) {
    const o = this.step('press', input);
    o.takeFocus = true;
    return o;
  }

  move(input) {
    return this.step('move', input);
  }

  release(input) {
    return this.step('release', input);
  }

  doubleClick(input) {
    return this.step('doubleClick', input);
  }

  leave() {
    return this.outcome(this.doc.leave());
  }

  keyPress(key) {
    return this.outcome(this.doc.keyPress(key));
  }

  keyRelease() {
    return this.outcome(this.doc.keyRelease());
  }

  // ---- a frame ---------------------------------------------------------------------------

  cursorMessage() {
    if (!this.doc.cursorMessageShown()) return null;
    const h = this.doc.hover();
    if (!h) return null;
    if (h.candidate) return { text: this.text(TXT_TYPE_INTERSECTION), colour: MESSAGE_COLOUR };
    const e = this.doc.elements()[h.index];
    if (!e) return null;
    let text = KIND_NAME_KEYS[e.kind] ? this.text(KIND_NAME_KEYS[e.kind]) : '';
    if (e.name) {
      const name = messageName(e.name);
      if (name) text += ` ${name}`;
    }
    return { text, colour: e.colour >>> 0 !== NO_COLOUR ? e.colour : MESSAGE_COLOUR };
  }

  // What one frame of a width × height view draws, for SceneObjects.build. `measure` gives a
  // text's extent in the page's fonts: numbers and texts are picked by it.
  frame(width, height, measure) {
    const doc = this.doc;
    doc.setViewport(width, height, this.screenScale ?? 1);
    doc.frame(); // the 3D cursor follows the mouse as this frame shows it
    const t = doc.transform();
    const view = doc.view();
    const g = doc.scene();
    // Points and lines stay the module's typed arrays: a large figure has thousands.
    const points = g.points;
    const lines = g.lines;
    const count = g.triangles.elements.length;
    const lit = new Float32Array(count * 3);
    for (let i = 0; i < count; ++i) lit.fill(g.triangles.lit[i], 3 * i, 3 * i + 3);
    const triangles = {
      count,
      positions: g.triangles.positions,
      normals: g.triangles.normals,
      colours: g.triangles.colours,
      lit,
      elements: g.triangles.elements,
    };
    const labels = [];
    const background = doc.backgroundColour();
    for (const l of g.labels) {
      const text = l.kind === 'text' ? richText(l.text, background) : null;
      const font = text ? text.font : { height: l.fontHeight, weight: l.fontWeight };
      const lines = text ? text.lines : [l.text];
      labels.push({
        kind: l.kind,
        lines,
        x: l.x,
        y: l.y,
        depth: l.depth,
        colour: text ? text.colour : l.colour,
        font,
        // Name labels, numbers and displays sit on a box of the background colour, as on the
        // desktop's document windows and pictures; a text has a frame in its own colour,
        // when it has one.
        box: true,
        frame: text && l.colour >>> 0 !== NO_COLOUR ? l.colour : undefined,
        element: l.element,
      });
      if (l.kind !== 'name' && measure) {
        let w = 0;
        let h = 0;
        for (const line of lines) {
          const m = measure(line, font);
          w = Math.max(w, m.width);
          h += m.height;
        }
        doc.setLabelSize(l.element, w, h);
      }
    }
    const message = this.cursorMessage();
    if (message && message.text) {
      labels.push({
        kind: 'message',
        lines: [message.text],
        x: this.mouse.x + MESSAGE_OFFSET_X,
        y: this.mouse.y + MESSAGE_OFFSET_Y,
        depth: OVERLAY_DEPTH_MESSAGE,
        colour: message.colour,
        font: { height: -13, weight: 700 },
        box: true,
      });
    }
    return {
      projection: t.projection,
      modelView: t.modelView,
      width,
      height,
      background: doc.backgroundColour(),
      projectionKind: view.projection,
      antialiasing: !!this.antialiasing,
      points,
      lines,
      triangles,
      labels,
    };
  }
}

// The colour of a text without one of its own: black on a light background, white on a dark
// one (relative luminance, the middle grey counting as light).
export function automaticTextColour(background) {
  const r = (background & 0xff) / 255;
  const g = ((background >>> 8) & 0xff) / 255;
  const b = ((background >>> 16) & 0xff) / 255;
  return 0.2126 * r + 0.7152 * g + 0.0722 * b >= 0.45 ? 0x000000 : 0xffffff;
}

// A text element's rich text as the page shows it: its paragraphs as lines of plain text,
// in the first size, weight, slant and colour the text sets (12 points, the automatic
// colour, when it sets none), at 96 pixels per inch.
export function richText(source, background) {
  const s = String(source);
  const automatic = automaticTextColour(background);
  if (!s.startsWith('{\\rtf')) return { lines: s.split(/\r?\n/), font: { height: -16, weight: 400 }, colour: automatic };
  const colours = [];
  const table = /\{\\colortbl\s*;?([^}]*)\}/.exec(s);
  if (table) {
    for (const entry of table[1].split(';')) {
      const m = /\\red(\d+)\\green(\d+)\\blue(\d+)/.exec(entry);
      colours.push(m ? Number(m[1]) | (Number(m[2]) << 8) | (Number(m[3]) << 16) : null);
    }
  }
  const body = s
    .replace(/\{\\fonttbl(?:[^{}]|\{[^{}]*\})*\}/g, '')
    .replace(/\{\\colortbl[^}]*\}/g, '')
    .replace(/\{\\\*(?:[^{}]|\{[^{}]*\})*\}/g, '');
  const size = /\\fs(\d+)/.exec(body);
  const colourIndex = /\\cf(\d+)/.exec(body);
  const halfPoints = size ? Number(size[1]) : 24;
  const colour = colourIndex && colours[Number(colourIndex[1]) - 1] != null ? colours[Number(colourIndex[1]) - 1] : automatic;
  const text = body
    .replace(/\\par[d]?\b ?/g, '\n')
    .replace(/\\'([0-9a-f]{2})/gi, (_, h) => String.fromCharCode(parseInt(h, 16)))
    .replace(/\\u(-?\d+) ?\??/g, (_, n) => String.fromCharCode(Number(n) < 0 ? Number(n) + 65536 : Number(n)))
    .replace(/\\([{}\\])/g, (_, c) => `\u0000${c.charCodeAt(0)}\u0000`)
    .replace(/\\[a-z]+-?\d* ?/gi, '')
    .replace(/[{}]/g, '')
    .replace(/\u0000(\d+)\u0000/g, (_, c) => String.fromCharCode(Number(c)));
  const lines = text.split('\n').map((l) => l.replace(/\r/g, ''));
  while (lines.length > 1 && lines[lines.length - 1] === '') lines.pop();
  return {
    lines,
    font: {
      height: -Math.max(1, Math.round((halfPoints / 2) * (96 / 72))),
      weight: /\\b(?![a-z])(?!0)/.test(body) ? 700 : 400,
      italic: /\\i(?![a-z])(?!0)/.test(body),
    },
    colour,
  };
}

// Loads the module from its JavaScript factory and the .wasm bytes.
export async function loadCore(createModule, wasmBinary, language) {
  const module = await createModule({ wasmBinary, print: () => {}, printErr: () => {} });
  return new Core(module, language);
}

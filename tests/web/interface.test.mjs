// The module's JavaScript interface as the page will use it: files in and out as bytes,
// the element list, the camera, drawn geometry, picking, drags through the desktop's
// Interaction steps, parameters, undo and the language files.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { loadModule, SOURCE_DIR } from './load_module.mjs';

const DESKTOP_DIR = process.env.KALN_DESKTOP_DIR || path.join(SOURCE_DIR, 'build', 'test');
const example = (name) => new Uint8Array(readFileSync(path.join(SOURCE_DIR, 'examples', name)));
const LEFT = 1, RIGHT = 2;

let kaln;
before(async () => {
  kaln = await loadModule();
});

function opened(name, width = 800, height = 600) {
  const doc = new kaln.Document();
  doc.setViewport(width, height, 1.0);
  assert.equal(doc.open(example(name)), kaln.LOAD_READ, name);
  return doc;
}

function near(a, b, what) {
  const tolerance = Math.max(1e-12 * Math.max(Math.abs(a), Math.abs(b)), 1e-14);
  assert.ok(Math.abs(a - b) <= tolerance, `${what}: ${a} against ${b}`);
}

test('files open from bytes with the reader\'s result codes, and a refused one changes nothing', () => {
  const doc = opened('cube.k3d');
  const count = doc.elements().length;
  const bytes = example('cube.k3d');
  const newer = bytes.slice();
  new DataView(newer.buffer).setUint32(8 + new DataView(newer.buffer).getInt32(4, true), 9100, true);
  const cases = [
    [new Uint8Array(0), kaln.LOAD_NOT_CONSTRUCTION],
    [bytes.subarray(0, 7), kaln.LOAD_NOT_CONSTRUCTION],
    [bytes.subarray(0, bytes.length - 5), kaln.LOAD_NOT_CONSTRUCTION],
    [new Uint8Array(4096).fill(0xff), kaln.LOAD_NOT_CONSTRUCTION],
    [newer, kaln.LOAD_NEWER_VERSION],
  ];
  for (const [input, result] of cases) {
    assert.equal(doc.open(input), result);
    assert.equal(doc.elements().length, count);
  }
  assert.equal(kaln.loadMessageKey(kaln.LOAD_NOT_CONSTRUCTION), 20315);
  assert.equal(kaln.loadMessageKey(kaln.LOAD_NEWER_VERSION), 20310);
  assert.equal(kaln.loadMessageKey(kaln.LOAD_CANNOT_OPEN), 20007);
  doc.delete();
});

test('an array larger than any construction file is refused unread', () => {
  const doc = new kaln.Document();
  const huge = new Uint8Array(kaln.MAX_FILE_BYTES + 1);
  assert.equal(doc.open(huge), kaln.LOAD_CANNOT_OPEN);
  assert.equal(kaln.dumpConstruction(huge).result, kaln.LOAD_CANNOT_OPEN);
  doc.delete();
});

test('saving gives back the file the desktop wrote', () => {
  // The file keeps computed values too: where they come from sin, cos or sqrt the two maths
  // libraries may differ in the last bit, so only figures without them compare byte by byte.
  for (const name of ['cube.k3d', 'loci.k3d', 'rotation_by_parameter.k3d', 'calculated_number.k3d'])
    {
    const doc = opened(name);
    assert.deepEqual(doc.save(), example(name), name);
    doc.delete();
  }
  for (const name of ['hexagon_area.k3d', 'polyhedra.k3d', 'sphere_cut_by_plane.k3d']) {
    const doc = opened(name);
    const saved = doc.save();
    assert.equal(saved.length, example(name).length);
    assert.equal(kaln.dumpConstruction(saved).json, kaln.dumpConstruction(example(name)).json);
    assert.equal(doc.modified(), false);
    doc.delete();
  }
});

test('the element list shows names, colours, values with their text and texts\' content', () => {
  const doc = opened('rotation_by_parameter.k3d');
  const elements = doc.elements();
  const json = JSON.parse(doc.dump()).elements;
  assert.equal(elements.length, json.length);
  elements.forEach((e, i) => {
    for (const k of ['index', 'type', 'kind', 'name', 'defined', 'visible', 'size', 'shape', 'colour'])
      assert.equal(e[k], json[i][k], `${i}.${k}`);
  });
  const parameter = elements.find((e) => e.min !== undefined);
  assert.ok(parameter, 'a parameter');
  assert.equal(parameter.valueText, kaln.formatNumber(parameter.value, parameter.decimals));
  doc.delete();
});

test('a parameter moved as by a slider recomputes the figure and is one undo step', () => {
  const doc = opened('rotation_by_parameter.k3d');
  const before = doc.dump();
  const parameter = doc.elements().find((e) => e.min !== undefined);
  const steps = doc.steps();
  assert.ok(doc.setParameter(parameter.index, parameter.value + 10));
  assert.ok(doc.setParameter(parameter.index, parameter.value + 20));
  doc.finishParameter();
  assert.equal(doc.steps(), steps + 1);
  const after = doc.dump();
  assert.notEqual(after, before);
  assert.equal(doc.elements()[parameter.index].value, parameter.value + 20);
  // Something built on it moved.
  const moved = JSON.parse(after).elements.filter((e, i) =>
    JSON.stringify(e) !== JSON.stringify(JSON.parse(before).elements[i]));
  assert.ok(moved.length > 1);
  doc.undo();
  assert.equal(doc.dump(), before);
  doc.redo();
  assert.equal(doc.dump(), after);
  assert.equal(doc.setParameter(0, 1), doc.elements()[0].min !== undefined);
  doc.delete();
});

test('the drawn geometry holds every shown element, in its colour, with its name label', () => {
  const doc = opened('cube.k3d');
  const scene = doc.scene();
  const elements = doc.elements();
  const drawn = new Set([...scene.points.elements, ...scene.lines.elements, ...scene.triangles.elements]);
  for (const e of elements) {
    // Kinds 1-12 but the compound owners (10, 11), which show through their sub-elements.
    const drawnKind = e.kind <= 12 && e.kind !== 10 && e.kind !== 11;
    if (e.defined && e.visible && drawnKind) assert.ok(drawn.has(e.index), `element ${e.index} (kind ${e.kind})`);
    if (!e.visible) assert.ok(!drawn.has(e.index));
  }
  // Points in their own colour, where the camera shows them.
  const points = elements.filter((e) => e.kind === 1 && e.visible && e.defined);
  for (const p of points) {
    const k = scene.points.elements.indexOf(p.index);
    assert.equal(scene.points.colours[k], p.colour);
    near(scene.points.positions[3 * k], Math.fround(p.position[0]), 'x');
  }
  const labels = scene.labels.filter((l) => l.kind === 'name');
  assert.ok(labels.length > 0);
  for (const l of labels) {
    assert.equal(l.text, elements[l.element].name);
    assert.ok(l.x >= 0 && l.x <= 800 && l.y >= 0 && l.y <= 600 && l.depth > 0 && l.depth < 1);
  }
  // The axes come first, in red, green and blue.
  assert.deepEqual([...scene.lines.elements.slice(0, 3)], [-1, -1, -1]);
  assert.deepEqual([...scene.lines.colours.slice(0, 3)], [0x0000ff, 0x00ff00, 0xff0000]);
  // Surfaces are triangles with alpha.
  if (scene.triangles.elements.length) assert.ok(scene.triangles.colours[3] < 255);
  doc.delete();
});

test('hit testing finds the point under its pixel and nothing in empty space', () => {
  const doc = opened('circle_three_points.k3d');
  const points = doc.elements().filter((e) => e.kind === 1 && e.visible && e.defined);
  let found = 0;
  for (const p of points) {
    const at = doc.project(...p.position);
    const hit = doc.elementAt(Math.round(at.x), Math.round(at.y));
    if (hit === p.index) found++;
    else assert.equal(doc.elements()[hit].kind, 1, 'another point over it');
  }
  assert.ok(found > 0);
  assert.equal(doc.elementAt(2, 2), -1);
  doc.delete();
});

test('mouse drags over empty space turn and pan the view and record one view step', () => {
  const doc = opened('cube.k3d');
  const start = doc.view();
  const steps = doc.steps();
  const drag = (button, from, to) => {
    doc.move({ x: from[0], y: from[1] });
    doc.press({ x: from[0], y: from[1], button, held: button });
    for (let k = 1; k <= 4; k++) {
      doc.move({ x: from[0] + ((to[0] - from[0]) * k) / 4, y: from[1] + ((to[1] - from[1]) * k) / 4,
                 held: button });
      doc.frame();
    }
    doc.release({ x: to[0], y: to[1], button, held: 0 });
  };
  drag(LEFT, [10, 10], [70, 40]);
  const turned = doc.view();
  assert.notEqual(turned.turn, start.turn);
  assert.notEqual(turned.tilt, start.tilt);
  drag(RIGHT, [10, 590], [60, 560]);
  const panned = doc.view();
  assert.notEqual(panned.panX, turned.panX);
  assert.equal(panned.turn, turned.turn);
  assert.equal(doc.steps(), steps + 2);
  doc.undo();
  doc.undo();
  assert.equal(doc.view().turn, start.turn);
  doc.delete();
});

test('a drag through the interface ends where the desktop\'s Interaction ends it', () => {
  const scratch = mkdtempSync(path.join(os.tmpdir(), 'kaln-drag-'));
  const reference = path.join(scratch, 'drags.jsonl');
  const run = spawnSync(path.join(DESKTOP_DIR, 'core_tests'), ['--gtest_filter=*SavedFigureDrag*'],
    { env: { ...process.env, KALN_DRAG_RESULT: reference }, encoding: 'utf8' });
  assert.equal(run.status, 0, run.stdout);
  const drags = readFileSync(reference, 'utf8').trim().split('\n').map((l) => JSON.parse(l));
  rmSync(scratch, { recursive: true, force: true });
  assert.equal(drags.length, 3);
  for (const drag of drags) {
    const doc = opened(drag.file, drag.width, drag.height);
    const before = doc.elements();
    for (const [step, x, y, button, held] of drag.events) {
      doc[step]({ x, y, button, held });
      doc.frame();
    }
    assert.equal(doc.steps(), 2, drag.file);
    const after = doc.elements();
    let moved = 0;
    for (const [index, position] of Object.entries(drag.points)) {
      const p = after[Number(index)].position;
      position.forEach((v, k) => near(p[k], v, `${drag.file} point ${index}[${k}]`));
      if (p.some((v, k) => v !== before[Number(index)].position[k])) moved++;
    }
    assert.ok(moved > 0, drag.file);
    doc.delete();
  }
});

test('the language files give the desktop\'s texts in English and Spanish', () => {
  const read = (name) => new kaln.Language(name,
    new Uint8Array(readFileSync(path.join(SOURCE_DIR, 'Languages', name))));
  const english = read('English.lng');
  const spanish = read('Spanish.lng');
  assert.equal(english.name(), 'English');
  assert.match(spanish.name(), /^espa/i);
  assert.equal(english.textOf(0), 'English.lng');
  assert.equal(english.textOf(20315), 'This file is not a KALN 3D construction.');
  assert.notEqual(spanish.textOf(20315), english.textOf(20315));
  assert.ok(spanish.textOf(20315).length > 0);
  assert.equal(english.textOf(999999), '');
  // A byte-order mark and CR LF line ends read the same.
  const crlf = new kaln.Language('x.lng', new TextEncoder().encode('\ufeffLanguage = X\r\n20007 = Cannot\r\n'));
  assert.equal(crlf.name(), 'X');
  assert.equal(crlf.textOf(20007), 'Cannot');
  for (const l of [english, spanish, crlf]) l.delete();
});

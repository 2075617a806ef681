// The web module reads every example and every fuzz seed as the desktop does: the same JSON
// fields, numbers equal within 1e-12 relative, the same defined flags, and for damaged files
// the same exit codes and messages. The desktop is `kaln3d --dump` of the desktop build
// (KALN_DESKTOP_DIR, by default build/test), the seeds come from its make_fuzz_seeds.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, writeFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { loadModule, SOURCE_DIR } from './load_module.mjs';

const DESKTOP_DIR = process.env.KALN_DESKTOP_DIR || path.join(SOURCE_DIR, 'build', 'test');
const KALN3D = path.join(DESKTOP_DIR, 'kaln3d');
const WEB_DUMP = path.join(SOURCE_DIR, 'scripts', 'web-dump');

// Two maths libraries may round the last bit differently; a value that is rounding noise
// around 0 (1e-16 against 4e-16) counts as equal below the absolute floor.
const RELATIVE = 1e-12;
const ABSOLUTE_FLOOR = 1e-14;

let kaln;
let scratch;
let seedFiles;

before(async () => {
  assert.ok(existsSync(KALN3D), `${KALN3D} is missing: build the desktop first (./test.sh does)`);
  kaln = await loadModule();
  scratch = mkdtempSync(path.join(os.tmpdir(), 'kaln-web-'));
  const made = spawnSync(path.join(DESKTOP_DIR, 'make_fuzz_seeds'), [path.join(scratch, 'seeds')]);
  assert.equal(made.status, 0, String(made.stderr));
  seedFiles = readdirSync(path.join(scratch, 'seeds')).sort().map((f) => path.join(scratch, 'seeds', f));
});

process.on('exit', () => scratch && rmSync(scratch, { recursive: true, force: true }));

function desktopDump(file) {
  const r = spawnSync(KALN3D, ['--dump', file], { encoding: 'utf8', maxBuffer: 1 << 28 });
  return { status: r.status, stdout: r.stdout, stderr: r.stderr };
}

// The exit code kaln3d --dump gives for each reader result.
function exitOf(result) {
  return { [kaln.LOAD_READ]: 0, [kaln.LOAD_CANNOT_OPEN]: 2, [kaln.LOAD_NEWER_VERSION]: 3,
           [kaln.LOAD_NOT_CONSTRUCTION]: 4 }[result];
}

// Walks both values together; returns the differences, each with its path.
function differences(web, desktop, where = '$', out = []) {
  if (typeof web === 'number' && typeof desktop === 'number') {
    const tolerance = Math.max(RELATIVE * Math.max(Math.abs(web), Math.abs(desktop)), ABSOLUTE_FLOOR);
    if (!(Math.abs(web - desktop) <= tolerance)) out.push(`${where}: ${web} against ${desktop}`);
    return out;
  }
  if (web === null || desktop === null || typeof web !== 'object' || typeof desktop !== 'object') {
    if (web !== desktop) out.push(`${where}: ${JSON.stringify(web)} against ${JSON.stringify(desktop)}`);
    return out;
  }
  if (Array.isArray(web) !== Array.isArray(desktop)) {
    out.push(`${where}: array against object`);
    return out;
  }
  const webKeys = Object.keys(web);
  const desktopKeys = Object.keys(desktop);
  if (webKeys.join() !== desktopKeys.join()) {
    out.push(`${where}: fields ${webKeys.join()} against ${desktopKeys.join()}`);
    return out;
  }
  for (const k of webKeys) differences(web[k], desktop[k], `${where}.${k}`, out);
  return out;
}

function agree(file) {
  const desktop = desktopDump(file);
  const web = kaln.dumpConstruction(new Uint8Array(readFileSync(file)));
  assert.equal(exitOf(web.result), desktop.status, `${file}: exit code`);
  if (desktop.status !== 0) return 'refused';
  const found = differences(JSON.parse(web.json), JSON.parse(desktop.stdout));
  assert.deepEqual(found.slice(0, 10), [], `${file} differs`);
  return web.json === desktop.stdout ? 'identical' : 'close';
}

test('every example reads as on the desktop', () => {
  const examples = readdirSync(path.join(SOURCE_DIR, 'examples')).filter((f) => f.endsWith('.k3d'));
  assert.ok(examples.length >= 8);
  for (const f of examples) assert.notEqual(agree(path.join(SOURCE_DIR, 'examples', f)), 'refused');
});

test('every fuzz seed reads as on the desktop', () => {
  assert.equal(seedFiles.length, 117);
  for (const f of seedFiles) assert.notEqual(agree(f), 'refused', f);
});

// Damaged copies of the seeds: cut short, bytes overwritten, a newer version, a count far
// beyond what the bytes hold.
function damagedCopies(bytes, name) {
  const out = [];
  const copy = () => Buffer.from(bytes);
  for (const length of [0, 3, 11, Math.floor(bytes.length / 2), bytes.length - 1])
    out.push([`${name}-cut-${length}`, bytes.subarray(0, length)]);
  for (const at of [0, 9, 40, Math.floor(bytes.length * 0.7)]) {
    const b = copy();
    b[at] ^= 0x5a;
    out.push([`${name}-flip-${at}`, b]);
  }
  const newer = copy();
  newer.writeUInt32LE(9100, 8 + newer.readInt32LE(4));
  out.push([`${name}-newer`, newer]);
  const counted = copy();
  counted.writeInt32LE(0x7fffffff, counted.length - 4);
  out.push([`${name}-tail`, counted]);
  return out;
}

test('damaged files get the desktop exit codes and never trap', () => {
  const codes = new Set();
  const dir = path.join(scratch, 'damaged');
  spawnSync('mkdir', ['-p', dir]);
  for (const seed of seedFiles.filter((_, i) => i % 6 === 0)) {
    for (const [name, bytes] of damagedCopies(readFileSync(seed), path.basename(seed, '.k3d'))) {
      const file = path.join(dir, `${name}.k3d`);
      writeFileSync(file, bytes);
      agree(file);
      codes.add(exitOf(kaln.dumpConstruction(new Uint8Array(bytes)).result));
    }
  }
  // Refusals of both kinds were met.
  assert.ok(codes.has(3) && codes.has(4), [...codes].join());
});

test('web-dump prints what kaln3d --dump prints', () => {
  const damaged = path.join(scratch, 'not-a-construction.k3d');
  writeFileSync(damaged, 'hello');
  const cases = [
    path.join(SOURCE_DIR, 'examples', 'cube.k3d'),
    path.join(SOURCE_DIR, 'examples', 'loci.k3d'),
    damaged,
    path.join(scratch, 'missing.k3d'),
    scratch, // a folder
  ];
  for (const file of cases) {
    const desktop = desktopDump(file);
    const web = spawnSync(WEB_DUMP, [file], { encoding: 'utf8', maxBuffer: 1 << 28 });
    assert.equal(web.status, desktop.status, file);
    assert.equal(web.stderr, desktop.stderr, file);
    if (desktop.status === 0)
      assert.deepEqual(differences(JSON.parse(web.stdout), JSON.parse(desktop.stdout)), []);
  }
  const noFile = spawnSync(WEB_DUMP, [], { encoding: 'utf8' });
  const desktopNoFile = spawnSync(KALN3D, ['--dump'], { encoding: 'utf8' });
  assert.equal(noFile.status, desktopNoFile.status);
  assert.equal(noFile.stderr, desktopNoFile.stderr);
});

// One KALN 3D figure in a page: the drawing, its controls and the module's construction
// behind them. The page holds no geometry of its own: every frame comes from the module's
// drawn geometry for the current camera and size, every mouse step goes to its Interaction.

import { ColorManagement, LinearSRGBColorSpace, WebGLRenderer } from 'three';

ColorManagement.enabled = false;
import { SceneObjects } from './scene_objects.js';
import { PointerInput } from './pointer_input.js';
import { PageControls, TEXT } from './page_controls.js';

// Screen height / 600 is how the desktop scales mouse steps to the screen.
function screenScale() {
  const h = (window.screen && window.screen.height) || 768;
  return (h * (window.devicePixelRatio || 1)) / 600;
}


export class KalnPage {
  // core: the module's construction (core.js); options: { fileName, fixedSize: {width, height} }
  constructor(root, core, options = {}) {
    this.root = root;
    this.core = core;
    this.options = options;
    this.fileName = options.fileName || 'construction.k3d';
    root.classList.add('kaln3d');
    this.viewElement = document.createElement('div');
    this.viewElement.className = 'kaln3d-view';
    if (options.fixedSize) {
      this.viewElement.style.flex = 'none';
      this.viewElement.style.width = `${options.fixedSize.width}px`;
      this.viewElement.style.height = `${options.fixedSize.height}px`;
    }
    root.appendChild(this.viewElement);
    this.canvas = document.createElement('canvas');
    this.canvas.className = 'kaln3d-canvas';
    this.viewElement.appendChild(this.canvas);
    this.controls = new PageControls(root, this);
    this.objects = new SceneObjects();
    try {
      this.renderer = new WebGLRenderer({
        canvas: this.canvas,
        antialias: false,
        alpha: false,
        preserveDrawingBuffer: true,
        powerPreference: 'low-power',
      });
    } catch (e) {
      this.renderer = null;
      this.controls.showMessage(this.text(TEXT.NO_WEBGL));
    }
    if (this.renderer) {
      // The shaders write the desktop's colours as they are: no colour-space conversion.
      this.renderer.outputColorSpace = LinearSRGBColorSpace;
      this.renderer.autoClear = false;
      this.renderer.sortObjects = false;
    }
    this.input = new PointerInput(this.canvas, this);
    this.frameRequested = false;
    this.navigationTimer = null;
    this.loaded = false;
    this.framesDrawn = 0;
    new ResizeObserver(() => this.requestFrame()).observe(this.viewElement);
    this.controls.showHistory(false, false);
  }

  text(key) {
    return this.core.text(key);
  }

  pixelRatio() {
    return this.options.fixedSize ? 1 : window.devicePixelRatio || 1;
  }

  // The drawing's size in device pixels.
  size() {
    if (this.options.fixedSize) return this.options.fixedSize;
    const r = this.viewElement.getBoundingClientRect();
    const ratio = this.pixelRatio();
    return { width: Math.max(1, Math.round(r.width * ratio)), height: Math.max(1, Math.round(r.height * ratio)) };
  }

  // ---- files -----------------------------------------------------------------------------

  // Opens a construction from its bytes; a file that cannot be read leaves the figure shown
  // as it was and says why.
  openBytes(bytes, name) {
    const messageKey = this.core.open(bytes);
    if (messageKey !== 0) {
      this.controls.showMessage(this.text(messageKey));
      return false;
    }
    if (name) this.fileName = name;
    this.loaded = true;
    this.controls.stopSweeps();
    this.controls.showMessage('');
    this.controls.showParameters(this.core.parameters());
    this.afterChange();
    return true;
  }

  async openFile(file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    this.openBytes(bytes, file.name);
  }

  async openUrl(url) {
    let response;
    try {
      response = await fetch(url);
    } catch (e) {
      response = null;
    }
    if (!response || !response.ok) {
      this.controls.showMessage(this.text(TEXT.CANNOT_OPEN));
      return false;
    }
    const bytes = new Uint8Array(await response.arrayBuffer());
    const name = decodeURIComponent(url.split('/').pop().split('?')[0] || this.fileName);
    return this.openBytes(bytes, name);
  }

  save() {
    if (!this.loaded) return;
    const bytes = this.core.save();
    const blob = new Blob([bytes], { type: 'application/x-kaln3d' });
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = /\.k3d$/i.test(this.fileName) ? this.fileName : `${this.fileName}.k3d`;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  }

  // ---- the history and the parameters ------------------------------------------------------

  undo() {
    if (!this.loaded) return;
    this.controls.stopSweeps();
    if (this.core.undo()) this.afterChange();
  }

  redo() {
    if (!this.loaded) return;
    this.controls.stopSweeps();
    if (this.core.redo()) this.afterChange();
  }

  restoreView() {
    if (!this.loaded) return;
    this.core.restoreView();
    this.afterChange();
  }

  setParameter(position, value) {
    const text = this.core.setParameter(position, value);
    this.requestFrame();
    return text;
  }

  endParameterChange() {
    this.core.endParameterChange();
    this.afterChange();
  }

  afterChange() {
    this.controls.showHistory(this.core.canUndo(), this.core.canRedo());
    this.controls.refreshParameters(this.core.parameters());
    this.requestFrame();
  }

  // ---- the mouse --------------------------------------------------------------------------

  get interaction() {
    this.tellSize();
    return this.core;
  }

  tellSize() {
    const s = this.size();
    this.core.setViewSize(s.width, s.height, screenScale());
  }

  afterStep(outcome) {
    if (outcome.stepRecorded || outcome.dragged) this.afterChange();
    else if (outcome.repaint) this.requestFrame();
  }

  navigate(mode, shift, x0, y0, x1, y1) {
    if (!this.loaded) return;
    this.tellSize();
    this.core.navigate(mode, shift, x0, y0, x1, y1);
    this.requestFrame();
  }

  // The keys and the wheel move the view in steps; a run of them is one view step.
  endNavigation() {
    if (!this.loaded) return;
    clearTimeout(this.navigationTimer);
    this.navigationTimer = null;
    this.core.endNavigation();
    this.controls.showHistory(this.core.canUndo(), this.core.canRedo());
  }

  scheduleEndNavigation() {
    clearTimeout(this.navigationTimer);
    this.navigationTimer = setTimeout(() => this.endNavigation(), 400);
  }

  // ---- frames -----------------------------------------------------------------------------

  requestFrame() {
    if (this.frameRequested) return;
    this.frameRequested = true;
    requestAnimationFrame(() => {
      this.frameRequested = false;
      this.draw();
    });
  }

  draw() {
    if (!this.renderer) return;
    const { width, height } = this.size();
    const ratio = this.pixelRatio();
    if (this.canvas.width !== width || this.canvas.height !== height) {
      this.renderer.setPixelRatio(1);
      this.renderer.setSize(width, height, false);
      this.canvas.style.width = `${width / ratio}px`;
      this.canvas.style.height = `${height / ratio}px`;
    }
    this.tellSize();
    const frame = this.core.frame(width, height, (text, font) => this.objects.measureText(text, font));
    this.objects.build(frame);
    const bg = frame.background;
    this.renderer.setClearColor(
      // three.js takes colours as 0xRRGGBB.
      ((bg & 0xff) << 16) | (bg & 0xff00) | ((bg >> 16) & 0xff),
      1,
    );
    this.renderer.clear(true, true, true);
    this.renderer.render(this.objects.scene, this.objects.camera);
    // The time from the start of the page's loading to its first figure (the benchmarks').
    if (this.framesDrawn === 0 && this.loaded) this.firstFrameAt = performance.now();
    this.framesDrawn++;
    this.root.dataset.frames = String(this.framesDrawn);
  }
}

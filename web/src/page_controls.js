// The page's controls around the drawing: open (file picker and dropping a file), save as a
// download, undo and redo, restore the file's view, a slider with a play button for each
// parameter, and a line for the reader's messages. Every caption is a language text.

// Language texts the page shows (keys of Languages/*.lng).
export const TEXT = {
  OPEN: 10002,
  SAVE: 10006,
  UNDO: 10071,
  REDO: 10072,
  RESTORE_VIEW: 20063,
  PLAY: 20064,
  NO_WEBGL: 20065,
  CANNOT_OPEN: 20007,
  NEWER_VERSION: 20310,
  NOT_CONSTRUCTION: 20315,
};

// Menu texts carry "&" before their access key and "..." after the ones that ask more.
export function plainCaption(text) {
  return text.replace(/&(.)/g, '$1').replace(/\.\.\.$|…$/, '');
}

// Positions of a parameter's slider, and the time of a sweep from one end to the other: the
// desktop's parameter dialog sweeps over 500 positions up and back, 5 s each way.
export const SLIDER_STEPS = 500;
export const SWEEP_MS = 5000;

export function sliderPosition(value, min, max) {
  const range = Math.abs(max - min);
  if (!(range > 0) || !Number.isFinite(range)) return 0;
  const p = Math.trunc(SLIDER_STEPS * (Math.abs(value - min) / range));
  return Number.isFinite(p) ? Math.min(Math.max(p, 0), SLIDER_STEPS) : 0;
}

export function sliderValue(position, min, max) {
  return (position * Math.abs(max - min)) / SLIDER_STEPS + Math.min(min, max);
}

// Where a sweep begun at slider `position` stands after `elapsed` ms: up to the top end,
// down to the bottom end, and up again.
export function sweepPosition(startPosition, elapsed) {
  const p = Math.min(Math.max(startPosition, 0), SLIDER_STEPS);
  const start = p >= SLIDER_STEPS ? SWEEP_MS : Math.trunc((p * SWEEP_MS) / SLIDER_STEPS);
  const phase = (start + Math.max(0, Math.trunc(elapsed))) % (2 * SWEEP_MS);
  const up = phase <= SWEEP_MS ? phase : 2 * SWEEP_MS - phase;
  return Math.trunc((up * SLIDER_STEPS) / SWEEP_MS);
}

function button(parent, className, caption, onClick) {
  const b = document.createElement('button');
  b.type = 'button';
  b.className = className;
  b.textContent = caption;
  b.addEventListener('click', onClick);
  parent.appendChild(b);
  return b;
}

// One parameter: its name, the slider between its stored bounds, the value and the play
// button. Sweeps and slider moves change the figure live and leave one undo step.
class ParameterSlider {
  constructor(parent, parameter, page) {
    this.page = page;
    this.position = parameter.position;
    this.min = parameter.min;
    this.max = parameter.max;
    this.row = document.createElement('div');
    this.row.className = 'kaln3d-parameter';
    const name = document.createElement('span');
    name.className = 'kaln3d-parameter-name';
    name.textContent = parameter.name;
    this.slider = document.createElement('input');
    this.slider.type = 'range';
    this.slider.min = '0';
    this.slider.max = String(SLIDER_STEPS);
    this.slider.step = '1';
    this.slider.setAttribute('aria-label', parameter.name);
    this.valueText = document.createElement('span');
    this.valueText.className = 'kaln3d-parameter-value';
    this.play = button(this.row, 'kaln3d-play', '\u25B6', () => this.toggleSweep());
    this.play.title = page.text(TEXT.PLAY);
    this.row.prepend(name, this.slider, this.valueText);
    this.row.appendChild(this.play);
    this.slider.disabled = !(Math.abs(this.max - this.min) > 0);
    this.play.disabled = this.slider.disabled;
    this.slider.addEventListener('input', () => this.moveTo(Number(this.slider.value)));
    this.slider.addEventListener('change', () => this.page.endParameterChange());
    this.sweepTimer = null;
    parent.appendChild(this.row);
    this.show(parameter.value, parameter.valueText);
  }

  show(value, text) {
    this.slider.value = String(sliderPosition(value, this.min, this.max));
    this.valueText.textContent = text;
  }

  moveTo(position) {
    const value = sliderValue(position, this.min, this.max);
    const text = this.page.setParameter(this.position, value);
    this.valueText.textContent = text;
  }

  toggleSweep() {
    if (this.sweepTimer !== null) {
      this.stopSweep();
      return;
    }
    const start = Number(this.slider.value);
    const began = performance.now();
    this.play.classList.add('kaln3d-playing');
    this.play.textContent = '\u275A\u275A';
    const tick = () => {
      const position = sweepPosition(start, performance.now() - began);
      this.slider.value = String(position);
      this.moveTo(position);
      this.sweepTimer = requestAnimationFrame(tick);
    };
    this.sweepTimer = requestAnimationFrame(tick);
  }

  stopSweep() {
    if (this.sweepTimer === null) return;
    cancelAnimationFrame(this.sweepTimer);
    this.sweepTimer = null;
    this.play.classList.remove('kaln3d-playing');
    this.play.textContent = '\u25B6';
    this.page.endParameterChange();
  }
}

export class PageControls {
  // page: { text(key), open(file), save(), undo(), redo(), restoreView(), setParameter(i, v),
  //         endParameterChange() }
  constructor(root, page) {
    this.page = page;
    this.bar = document.createElement('div');
    this.bar.className = 'kaln3d-bar';
    this.fileInput = document.createElement('input');
    this.fileInput.type = 'file';
    this.fileInput.accept = '.k3d';
    this.fileInput.hidden = true;
    this.fileInput.addEventListener('change', () => {
      const file = this.fileInput.files && this.fileInput.files[0];
      if (file) page.openFile(file);
      this.fileInput.value = '';
    });
    this.bar.appendChild(this.fileInput);
    this.openButton = button(this.bar, 'kaln3d-open', '', () => this.fileInput.click());
    this.saveButton = button(this.bar, 'kaln3d-save', '', () => page.save());
    this.undoButton = button(this.bar, 'kaln3d-undo', '', () => page.undo());
    this.redoButton = button(this.bar, 'kaln3d-redo', '', () => page.redo());
    this.viewButton = button(this.bar, 'kaln3d-restore-view', '', () => page.restoreView());
    this.message = document.createElement('div');
    this.message.className = 'kaln3d-message';
    this.message.setAttribute('role', 'alert');
    this.message.hidden = true;
    this.parameters = document.createElement('div');
    this.parameters.className = 'kaln3d-parameters';
    this.sliders = [];
    root.prepend(this.bar);
    root.append(this.parameters, this.message);
    this.attachDrop(root);
    this.retitle();
  }

  retitle() {
    const t = (key) => plainCaption(this.page.text(key));
    this.openButton.textContent = t(TEXT.OPEN);
    this.saveButton.textContent = t(TEXT.SAVE);
    this.undoButton.textContent = t(TEXT.UNDO);
    this.redoButton.textContent = t(TEXT.REDO);
    this.viewButton.textContent = t(TEXT.RESTORE_VIEW);
    for (const s of this.sliders) s.play.title = t(TEXT.PLAY);
  }

  attachDrop(root) {
    root.addEventListener('dragover', (e) => {
      if (e.dataTransfer && [...e.dataTransfer.types].includes('Files')) {
        e.preventDefault();
        e.dataTransfer.dropEffect = 'copy';
        root.classList.add('kaln3d-drop-target');
      }
    });
    root.addEventListener('dragleave', () => root.classList.remove('kaln3d-drop-target'));
    root.addEventListener('drop', (e) => {
      root.classList.remove('kaln3d-drop-target');
      const file = e.dataTransfer && e.dataTransfer.files && e.dataTransfer.files[0];
      if (!file) return;
      e.preventDefault();
      this.page.openFile(file);
    });
  }

  showMessage(text) {
    this.message.textContent = text;
    this.message.hidden = !text;
  }

  // The undo and redo buttons follow the history.
  showHistory(canUndo, canRedo) {
    this.undoButton.disabled = !canUndo;
    this.redoButton.disabled = !canRedo;
  }

  // parameters: [{ position, name, value, valueText, min, max }]
  showParameters(parameters) {
    for (const s of this.sliders) s.stopSweep();
    this.parameters.textContent = '';
    this.sliders = parameters.map((p) => new ParameterSlider(this.parameters, p, this.page));
    this.parameters.hidden = parameters.length === 0;
  }

  // After an undo, a redo or a drag the sliders show the values as they now stand.
  refreshParameters(parameters) {
    if (parameters.length !== this.sliders.length) {
      this.showParameters(parameters);
      return;
    }
    parameters.forEach((p, i) => {
      const s = this.sliders[i];
      if (s.sweepTimer !== null) return;
      s.min = p.min;
      s.max = p.max;
      s.show(p.value, p.valueText);
    });
  }

  stopSweeps() {
    for (const s of this.sliders) s.stopSweep();
  }
}

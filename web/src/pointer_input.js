// Maps the page's mouse, touch and keys onto the desktop's steps: each mouse event becomes
// one `MouseInput` for the module's `Interaction` (press, move, release, double click),
// exactly as the desktop's document window hands them over, so a press on a point drags it
// and a press elsewhere turns the view (left), pans it (right) or zooms (both). The wheel,
// pinches and the arrow keys, which the desktop window has no gesture for, go through the
// same navigation steps (zoom, move view, rotate view) with the pixel distances they stand for.

export const MOUSE_LEFT = 1;
export const MOUSE_RIGHT = 2;
export const MOUSE_OTHER = 4;

export const NAV_MOVE_VIEW = 42;
export const NAV_ZOOM = 43;
export const NAV_ROTATE_VIEW = 44;

// Pixels of a rotation step for one press of an arrow key, and of a zoom step for one notch
// (100 units of deltaY) of the wheel.
const ARROW_KEY_PIXELS = 20;
const WHEEL_NOTCH_PIXELS = 25;

function buttonBit(button) {
  if (button === 0) return MOUSE_LEFT;
  if (button === 2) return MOUSE_RIGHT;
  return MOUSE_OTHER;
}

function heldBits(buttons) {
  let b = 0;
  if (buttons & 1) b |= MOUSE_LEFT;
  if (buttons & 2) b |= MOUSE_RIGHT;
  if (buttons & ~3) b |= MOUSE_OTHER;
  return b;
}

// The cursor the desktop shows, as the page's cursor names.
export function cursorFor(outcomeCursor) {
  if (!outcomeCursor) return null;
  if (outcomeCursor.dragging) return 'grabbing';
  switch (outcomeCursor.tool) {
    case NAV_MOVE_VIEW: return 'move';
    case NAV_ZOOM: return 'ns-resize';
    case NAV_ROTATE_VIEW: return 'all-scroll';
    default: return 'default';
  }
}

// `view` is the page's view of one construction (page.js): its `interaction` methods take a
// MouseInput and return the outcome; `navigate` moves the camera; `redraw` draws a frame.
export class PointerInput {
  constructor(element, view) {
    this.element = element;
    this.view = view;
    this.touches = new Map();
    this.pinch = null;
    this.attach();
  }

  // Device pixels of the drawing area, y downwards, as the desktop counts them.
  position(event) {
    const r = this.element.getBoundingClientRect();
    const ratio = this.view.pixelRatio();
    return {
      x: Math.round((event.clientX - r.left) * ratio),
      y: Math.round((event.clientY - r.top) * ratio),
    };
  }

  input(event, button, held) {
    const p = this.position(event);
    return {
      x: p.x,
      y: p.y,
      button,
      held,
      shift: !!event.shiftKey,
      ctrl: !!event.ctrlKey,
      otherModifiers: !!(event.altKey || event.metaKey),
    };
  }

  apply(outcome) {
    if (!outcome) return;
    const cursor = cursorFor(outcome.cursor);
    if (cursor) this.element.style.cursor = cursor;
    if (outcome.takeFocus) this.element.focus({ preventScroll: true });
    this.view.afterStep(outcome);
  }

  attach() {
    const el = this.element;
    el.tabIndex = 0;
    el.addEventListener('contextmenu', (e) => e.preventDefault());
    el.addEventListener('pointerdown', (e) => this.pointerDown(e));
    el.addEventListener('pointermove', (e) => this.pointerMove(e));
    el.addEventListener('pointerup', (e) => this.pointerUp(e));
    el.addEventListener('pointercancel', (e) => this.pointerUp(e));
    el.addEventListener('dblclick', (e) => {
      if (e.button === 0) this.apply(this.view.interaction.doubleClick(this.input(e, MOUSE_LEFT, MOUSE_LEFT)));
    });
    el.addEventListener('pointerleave', (e) => {
      if (e.pointerType === 'mouse' && e.buttons === 0) this.apply(this.view.interaction.leave());
    });
    el.addEventListener('wheel', (e) => this.wheel(e), { passive: false });
    el.addEventListener('keydown', (e) => this.keyDown(e));
    el.addEventListener('keyup', (e) => this.keyUp(e));
  }

  // ---- the mouse, and one finger as the left button ------------------------------------

  pointerDown(e) {
    if (e.pointerType === 'touch') {
      this.touches.set(e.pointerId, { x: e.clientX, y: e.clientY });
      this.element.setPointerCapture(e.pointerId);
      e.preventDefault();
      if (this.touches.size === 2) {
        // A second finger ends the one-finger gesture where it stands and starts a pinch.
        if (this.touchPressed) {
          this.apply(this.view.interaction.release(this.input(this.touchPressed, MOUSE_LEFT, 0)));
          this.touchPressed = null;
        }
        this.pinch = this.pinchState();
        return;
      }
      if (this.touches.size > 2) return;
      // A finger first hovers where it lands, as the mouse would have on its way there.
      this.apply(this.view.interaction.move(this.input(e, 0, 0)));
      this.touchPressed = e;
      this.apply(this.view.interaction.press(this.input(e, MOUSE_LEFT, MOUSE_LEFT)));
      return;
    }
    this.element.setPointerCapture(e.pointerId);
    e.preventDefault();
    this.apply(this.view.interaction.press(this.input(e, buttonBit(e.button), heldBits(e.buttons))));
  }

  pointerMove(e) {
    if (e.pointerType === 'touch') {
      if (!this.touches.has(e.pointerId)) return;
      this.touches.set(e.pointerId, { x: e.clientX, y: e.clientY });
      if (this.touches.size === 2 && this.pinch) {
        this.pinchMove();
        return;
      }
      if (this.touchPressed) {
        this.touchPressed = e;
        this.apply(this.view.interaction.move(this.input(e, 0, MOUSE_LEFT)));
      }
      return;
    }
    // Pointer events report a button change of a held pointer as a move.
    if (e.button >= 0 && e.buttons !== 0 && (e.button === 0 || e.button === 2)) {
      const bit = buttonBit(e.button);
      const held = heldBits(e.buttons);
      if (held & bit) {
        this.apply(this.view.interaction.press(this.input(e, bit, held)));
        return;
      }
      this.apply(this.view.interaction.release(this.input(e, bit, held)));
      return;
    }
    this.apply(this.view.interaction.move(this.input(e, 0, heldBits(e.buttons))));
  }

  pointerUp(e) {
    if (e.pointerType === 'touch') {
      this.touches.delete(e.pointerId);
      if (this.touchPressed && this.touchPressed.pointerId === e.pointerId) {
        this.apply(this.view.interaction.release(this.input(e, MOUSE_LEFT, 0)));
        this.touchPressed = null;
      }
      if (this.touches.size < 2) {
        if (this.pinch) this.view.endNavigation();
        this.pinch = null;
      }
      return;
    }
    this.apply(this.view.interaction.release(this.input(e, buttonBit(e.button), heldBits(e.buttons))));
  }

  // ---- two fingers: the distance between them zooms, their middle pans ------------------

  pinchState() {
    const [a, b] = [...this.touches.values()];
    return {
      distance: Math.hypot(a.x - b.x, a.y - b.y),
      middle: { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 },
    };
  }

  pinchMove() {
    const now = this.pinchState();
    const ratio = this.view.pixelRatio();
    const before = this.pinch;
    // Fingers moving apart come closer, as the mouse moving up does in the zoom mode.
    const spread = Math.round((now.distance - before.distance) * ratio);
    if (spread !== 0) this.view.navigate(NAV_ZOOM, false, 0, 0, 0, -spread);
    const dx = Math.round((now.middle.x - before.middle.x) * ratio);
    const dy = Math.round((now.middle.y - before.middle.y) * ratio);
    if (dx !== 0 || dy !== 0) this.view.navigate(NAV_MOVE_VIEW, false, 0, 0, dx, dy);
    this.pinch = now;
  }

  // ---- the wheel and the keys -------------------------------------------------------------

  wheel(e) {
    e.preventDefault();
    const unit = e.deltaMode === 1 ? 33 : e.deltaMode === 2 ? 400 : 1;
    const pixels = Math.round((e.deltaY * unit * WHEEL_NOTCH_PIXELS) / 100);
    if (pixels === 0) return;
    // Turning the wheel towards the user (positive delta) moves away, as dragging down does.
    this.view.navigate(NAV_ZOOM, e.shiftKey, 0, 0, 0, pixels);
    this.view.endNavigation();
  }

  keyDown(e) {
    const arrows = {
      ArrowLeft: [-ARROW_KEY_PIXELS, 0],
      ArrowRight: [ARROW_KEY_PIXELS, 0],
      ArrowUp: [0, -ARROW_KEY_PIXELS],
      ArrowDown: [0, ARROW_KEY_PIXELS],
    };
    const key = e.key;
    if (arrows[key]) {
      e.preventDefault();
      const [dx, dy] = arrows[key];
      this.view.navigate(NAV_ROTATE_VIEW, e.shiftKey, 0, 0, dx, dy);
      if (!e.repeat) this.view.endNavigation();
      else this.view.scheduleEndNavigation();
      return;
    }
    if ((e.ctrlKey || e.metaKey) && !e.altKey) {
      const k = key.toLowerCase();
      if (k === 'z' && !e.shiftKey) {
        e.preventDefault();
        this.view.undo();
        return;
      }
      if (k === 'y' || (k === 'z' && e.shiftKey)) {
        e.preventDefault();
        this.view.redo();
        return;
      }
    }
    if (e.repeat) return;
    const which = key === 'Shift' ? 'shift' : key === 'Control' ? 'control' : 'other';
    this.apply(this.view.interaction.keyPress(which));
  }

  keyUp(e) {
    if (e.key.startsWith('Arrow')) return;
    this.apply(this.view.interaction.keyRelease());
  }
}

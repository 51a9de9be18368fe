// driver.js — the browser tests' hands: Debian's chromium run and driven by
// playwright-core (web/tests/package.json, installed by `npm ci` with no browser
// download), for browser.py, which starts this script and speaks to it in lines of
// JSON: one request a line on stdin, {"id", "op", ...}, one answer a line on stdout,
// {"id", "ok": value} or {"id", "error": text}.
//
//   node driver.js CHROMIUM PROFILE_DIR WIDTH HEIGHT
//
// One persistent browser context on PROFILE_DIR (it outlives the browser, so a reload
// or a second page sees the same IndexedDB); pages are numbered as they open. The
// browser's own log goes to stderr (DEBUG=pw:browser).
'use strict';
const readline = require('readline');
const { chromium } = require('playwright-core');

const [exe, profile, width, height] = process.argv.slice(2);
let context = null;
const pages = new Map();  // number -> {page, console: [], errors: [], cdp}
let nextPage = 1;
let spare = null;  // the page the browser opened with, until the first open

function entry(id) {
  const e = pages.get(id);
  if (!e) throw new Error('no page ' + id);
  return e;
}

// The page's own DevTools session, for the two things Playwright has no call for:
// a screenshot drawn at a scale (the canvas at its 640 x 480 pixels in a larger window)
// and touches held down between two calls.
async function cdp(e) {
  if (!e.cdp) e.cdp = await context.newCDPSession(e.page);
  return e.cdp;
}

function watch(page) {
  const e = { page, console: [], errors: [], cdp: null };
  page.on('console', (m) => e.console.push(m.text()));
  page.on('pageerror', (err) => e.errors.push(String((err && err.stack) || err)));
  const id = nextPage++;
  pages.set(id, e);
  page.on('close', () => pages.delete(id));
  return id;
}

const ops = {
  async launch() {
    context = await chromium.launchPersistentContext(profile, {
      executablePath: exe,
      headless: true,
      viewport: { width: Number(width), height: Number(height) },
      deviceScaleFactor: 1,
      // Timers and frames at full rate whatever chromium thinks of a headless window's
      // visibility; WebGL through SwiftShader, without a GPU.
      args: ['--disable-gpu', '--disable-quic', '--disable-background-timer-throttling',
             '--disable-renderer-backgrounding', '--disable-backgrounding-occluded-windows'],
    });
    // The blank page the browser opens with serves as the first page.
    spare = context.pages()[0] || null;
    return context.browser() ? context.browser().version() : '';
  },
  async open({ url, init }) {
    const page = spare || await context.newPage();
    spare = null;
    const id = watch(page);
    if (init) await page.addInitScript(init);
    if (url) await page.goto(url, { waitUntil: 'load', timeout: 60000 });
    return id;
  },
  async goto({ page, url }) {
    await entry(page).page.goto(url, { waitUntil: 'load', timeout: 60000 });
  },
  async reload({ page }) {
    await entry(page).page.reload({ waitUntil: 'load', timeout: 60000 });
  },
  async evaluate({ page, expr }) {
    const v = await entry(page).page.evaluate(expr);
    return v === undefined ? null : v;
  },
  async viewport({ page, width, height }) {
    await entry(page).page.setViewportSize({ width, height });
  },
  async screenshot({ page, clip, scale }) {
    const e = entry(page);
    if (clip && scale && scale !== 1) {
      const s = await cdp(e);
      const r = await s.send('Page.captureScreenshot', {
        format: 'png', optimizeForSpeed: true,
        clip: { x: clip[0], y: clip[1], width: clip[2], height: clip[3], scale },
      });
      return r.data;
    }
    const opts = { type: 'png', animations: 'allow', caret: 'initial' };
    if (clip) opts.clip = { x: clip[0], y: clip[1], width: clip[2], height: clip[3] };
    return (await e.page.screenshot(opts)).toString('base64');
  },
  async keyDown({ page, key }) { await entry(page).page.keyboard.down(key); },
  async keyUp({ page, key }) { await entry(page).page.keyboard.up(key); },
  async mouseMove({ page, x, y }) { await entry(page).page.mouse.move(x, y); },
  async mouseDown({ page }) { await entry(page).page.mouse.down(); },
  async mouseUp({ page }) { await entry(page).page.mouse.up(); },
  async touch({ page, type, points }) {
    const s = await cdp(entry(page));
    await s.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  },
  async send({ page, method, params }) {
    const s = await cdp(entry(page));
    return await s.send(method, params || {});
  },
  async front({ page }) { await entry(page).page.bringToFront(); },
  async close({ page }) { await entry(page).page.close(); },
  async console({ page }) { return entry(page).console.slice(); },
  async errors({ page }) { return entry(page).errors.slice(); },
  async quit() {
    if (context) await context.close();
    context = null;
    return true;
  },
};

const lines = readline.createInterface({ input: process.stdin });
let queue = Promise.resolve();
lines.on('line', (line) => {
  // One request at a time, in order: the tests wait for each answer anyway.
  queue = queue.then(async () => {
    let msg;
    try { msg = JSON.parse(line); } catch (err) { return; }
    const answer = { id: msg.id };
    try {
      const op = ops[msg.op];
      if (!op) throw new Error('no operation ' + msg.op);
      const v = await op(msg);
      answer.ok = v === undefined ? null : v;
    } catch (err) {
      answer.error = String((err && err.message) || err);
    }
    process.stdout.write(JSON.stringify(answer) + '\n');
    if (msg.op === 'quit') process.exit(0);
  });
});
lines.on('close', () => {
  queue.then(async () => { if (context) await context.close().catch(() => {}); process.exit(0); });
});

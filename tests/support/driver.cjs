// Drives the web build's page for the Python browser tests, in headless Chromium or in Firefox
// (over WebDriver BiDi, in a window on the display it is given): one JSON command a line on
// stdin, one JSON answer a line on stdout. Report lines are the page's console.log calls, one a
// line, as the program wrote them.
//
//   node driver.cjs [--no-webgl] [--firefox]
//
// One browser for as many pages as the tests open, one at a time: {"op": "open", "url": ...,
// "viewport": "WIDTHxHEIGHT", "mobile": bool, "margin": pixels, "before": script, "shared": bool}
// opens a page anew, and every other command acts on the page open last. mobile is a phone's
// screen (Chromium only): touch, the page's viewport tag obeyed, 2 device pixels a CSS pixel.
// margin puts that much room around the page, so that moves outside the canvas stay inside the
// viewport, as WebDriver requires. before is a script the page runs before any of its own. shared
// opens the page in the browser's own context, the only one where Chromium installs a page; what
// the pages before kept there is no page's of its origin, as each is served on a port of its own.
"use strict";
const path = require("path");
const readline = require("readline");
const { createRequire } = require("module");

const modules = process.env.ORVANTA_NODE_MODULES;
const puppeteer = createRequire(path.join(modules, "index.js"))("puppeteer-core");

// The line that ends every frame, as the tests' vocabulary says it.
const CLOSING_RULE = process.env.ORVANTA_CLOSING_RULE;
if (!CLOSING_RULE) throw new Error("ORVANTA_CLOSING_RULE is not set (tests/support/browser.py sets it)");
const BUTTONS = { 1: "left", 2: "middle", 3: "right" };

function launch(flags) {
  const profile = process.env.ORVANTA_BROWSER_PROFILE;
  if (flags.includes("--firefox")) {
    return puppeteer.launch({
      browser: "firefox",
      protocol: "webDriverBiDi",
      executablePath: process.env.ORVANTA_FIREFOX,
      headless: false,
      userDataDir: profile,
      // Mesa's software renderer is on Firefox's list of renderers to refuse.
      extraPrefsFirefox: flags.includes("--no-webgl") ? { "webgl.disabled": true }
                                                     : { "webgl.force-enabled": true },
    });
  }
  // Chromium's own flags, which tests/support/browser.py shares with its Lighthouse runs.
  if (!process.env.ORVANTA_CHROMIUM_FLAGS) {
    throw new Error("ORVANTA_CHROMIUM_FLAGS is not set (tests/support/browser.py sets it)");
  }
  const args = JSON.parse(process.env.ORVANTA_CHROMIUM_FLAGS);
  if (flags.includes("--no-webgl")) args.push("--disable-webgl", "--disable-3d-apis");
  return puppeteer.launch({
    executablePath: process.env.ORVANTA_CHROMIUM,
    headless: true,
    args,
    userDataDir: profile,
  });
}

// The page open now and what it has said; each "open" makes a new one in a browser context of
// its own (no cookies, storage or cache shared with the pages before), the one before closed.
let page = null;
let state = null;

async function openPage(browser, { url, viewport, mobile, margin, before, shared }) {
  const old = page && { page, context: state.context };
  page = null;
  state = null;
  // The new page first: Firefox's window closes with its last tab.
  const context = shared ? browser.defaultBrowserContext() : await browser.createBrowserContext();
  const opened = await context.newPage();
  if (old) await leave(old.page, old.context);
  const [width, height] = (viewport || "1400x700").split("x").map(Number);
  const own = {
    context,
    mobile: !!mobile,
    lines: [],
    problems: [],
    requested: [],  // [address, HTTP status or null where it failed], data: ones aside
    warnings: [],  // console.warn, where the program's standard error goes
    errors: [],  // console.error, the browser's own among them
    closed: 0,  // frames, as their closing rules count them
    waiter: null,
    touches: [],
    origin: [0, 0],
  };
  await opened.setViewport({ width, height, isMobile: own.mobile, hasTouch: own.mobile,
                             deviceScaleFactor: own.mobile ? 2 : 1 });
  opened.on("console", (message) => {
    const type = message.type();
    if (type === "warn" || type === "warning") own.warnings.push(message.text());
    if (type === "error") own.errors.push(message.text());
    if (type !== "log") return;
    const text = message.text();
    own.lines.push(text);
    if (text === CLOSING_RULE) own.closed += 1;
    if (own.waiter && own.closed >= own.waiter.count) own.waiter.resolve();
  });
  opened.on("pageerror", (error) => own.problems.push(String(error)));
  opened.on("requestfailed", (request) => {
    own.problems.push(`failed to load ${request.url()}`);
    own.requested.push([request.url(), null]);
  });
  // A file the server does not have comes back, not failed, with a 404 (and a console error).
  opened.on("response", (response) => {
    if (response.url().startsWith("data:")) return;
    own.requested.push([response.url(), response.status()]);
    if (response.status() >= 400) {
      own.problems.push(`failed to load ${response.url()}: HTTP ${response.status()}`);
    }
  });
  opened.on("request", (request) => {
    const where = request.url();
    if (!where.startsWith("file:") && !where.startsWith("http://127.0.0.1") &&
        !where.startsWith("blob:") && !where.startsWith("data:")) {
      own.problems.push(`fetched from elsewhere: ${where}`);
    }
  });
  if (before) await opened.evaluateOnNewDocument(before);
  await opened.goto(url, { waitUntil: "load" });
  if (margin) await opened.evaluate((m) => { document.body.style.padding = `${m}px`; }, margin);
  page = opened;
  state = own;
  state.origin = await locate();
}

// A page's context goes with it, but for the browser's own, which cannot be closed.
async function leave(left, context) {
  if (context === left.browser().defaultBrowserContext()) await left.close();
  else await context.close();
}

async function closePage() {
  if (!page) return;
  const [left, context] = [page, state.context];
  page = null;
  state = null;
  await leave(left, context);
}

// The canvas's corner in the viewport, found again when the page scrolls or the screen turns.
function locate() {
  return page.evaluate(() => {
    const rect = document.getElementById("canvas").getBoundingClientRect();
    return [rect.left, rect.top];
  });
}

function waitFrames(count, timeout) {
  const own = state;
  if (own.closed >= count) return Promise.resolve(true);
  return new Promise((resolve) => {
    const timer = setTimeout(() => { own.waiter = null; resolve(false); }, timeout * 1000);
    own.waiter = {
      count,
      resolve: () => { clearTimeout(timer); own.waiter = null; resolve(true); },
    };
  });
}

// Reading a pixel waits until WebGL has drawn everything before it.
function readPixel() {
  return page.evaluate(() => {
    const canvas = document.getElementById("canvas");
    const gl = canvas.getContext("webgl2") || canvas.getContext("webgl");
    const pixel = new Uint8Array(4);
    gl.readPixels(400, 300, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
    return pixel[0];
  });
}

async function main() {
  const flags = process.argv.slice(2);
  const browser = await launch(flags);
  const commands = {
    async open(options) {
      await openPage(browser, options);
      return {};
    },
    async close_page() {
      await closePage();
      return {};
    },
    async key({ key, modifiers }) {
      for (const modifier of modifiers) await page.keyboard.down(modifier);
      await page.keyboard.press(key);
      for (const modifier of [...modifiers].reverse()) await page.keyboard.up(modifier);
      return {};
    },
    async move({ x, y }) {
      await page.mouse.move(state.origin[0] + x, state.origin[1] + y);
      return {};
    },
    async down({ button }) {
      await page.mouse.down({ button: BUTTONS[button] });
      return {};
    },
    async up({ button }) {
      await page.mouse.up({ button: BUTTONS[button] });
      return {};
    },
    // Over the canvas, which keeps the wheel for the viewer; elsewhere it would scroll the page.
    async wheel({ deltaY }) {
      await page.mouse.move(state.origin[0] + 400, state.origin[1] + 300);
      await page.mouse.wheel({ deltaY });
      return {};
    },
    async click({ x, y }) {
      await page.mouse.click(state.origin[0] + x, state.origin[1] + y);
      return {};
    },
    // Touches at canvas coordinates, each a finger of its own until it ends.
    async touch_start({ x, y }) {
      const [left, top] = state.origin;
      state.touches.push(await page.touchscreen.touchStart(left + x, top + y));
      return { touch: state.touches.length - 1 };
    },
    async touch_move({ touch, x, y }) {
      await state.touches[touch].move(state.origin[0] + x, state.origin[1] + y);
      return {};
    },
    async touch_end({ touch }) {
      await state.touches[touch].end();
      return {};
    },
    // Every finger on the glass cancelled at once, as a phone does when something else takes
    // the touches (a call, the system's own gesture): puppeteer has no cancel of its own, so
    // the protocol's, on the page's own session, which holds the fingers.
    async touch_cancel() {
      await page._client().send("Input.dispatchTouchEvent",
                                { type: "touchCancel", touchPoints: [] });
      for (const touch of page.touchscreen.touches.slice()) page.touchscreen.removeHandle(touch);
      return {};
    },
    // The page scrolled to (x, y), or the screen turned to width x height; canvas coordinates
    // stay those of the canvas's corner where it is now.
    async scroll({ x, y }) {
      await page.evaluate((left, top) => window.scrollTo(left, top), x, y);
      state.origin = await locate();
      return { value: await page.evaluate(() => [scrollX, scrollY]) };
    },
    async resize({ width, height }) {
      await page.setViewport({ width, height, isMobile: state.mobile, hasTouch: state.mobile,
                               deviceScaleFactor: state.mobile ? 2 : 1 });
      state.origin = await locate();
      return {};
    },
    // A click or a tap on the page's element, at its middle.
    async click_element({ selector }) {
      await page.click(selector);
      return {};
    },
    async tap_element({ selector }) {
      await page.tap(selector);
      return {};
    },
    async wait({ frames, timeout }) {
      const reached = await waitFrames(frames, timeout);
      return { reached, frames: state.closed };
    },
    async lines({ since }) {
      return { lines: state.lines.slice(since || 0) };
    },
    async problems() {
      return { problems: state.problems };
    },
    async requested() {
      return { requested: state.requested };
    },
    async warnings() {
      return { warnings: state.warnings };
    },
    async errors() {
      return { errors: state.errors };
    },
    // The page loaded again, at its address or at url, its report starting anew.
    async reload({ url }) {
      state.lines = [];
      state.closed = 0;
      if (url) await page.goto(url, { waitUntil: "load" });
      else await page.reload({ waitUntil: "load" });
      state.origin = await locate();
      return {};
    },
    // What Chromium says keeps the page from being installed, and what it found wrong in its
    // manifest (Chromium only).
    async installability() {
      const client = page._client();
      const { installabilityErrors } = await client.send("Page.getInstallabilityErrors");
      const { url, errors } = await client.send("Page.getAppManifest");
      return { errors: installabilityErrors.map((e) => e.errorId), manifest: url,
               manifestErrors: errors.map((e) => e.message) };
    },
    async screenshot({ file }) {
      const canvas = await page.$("#canvas");
      await canvas.screenshot({ path: file });
      return {};
    },
    // The whole page, for the README's picture of it on a phone.
    async page_screenshot({ file }) {
      await page.screenshot({ path: file, fullPage: true });
      return {};
    },
    async evaluate({ expression }) {
      return { value: await page.evaluate(expression) };
    },
    async timed_frame({ expression }) {
      // The same, for a page that draws a frame when expression is evaluated (bench/'s floor).
      await readPixel();
      const start = Date.now();
      await page.evaluate(expression);
      await readPixel();
      return { seconds: (Date.now() - start) / 1000 };
    },
    async timed_key({ key }) {
      // From the key press to the frame's closing rule, then one pixel read back, so that the
      // renderer's work is in the time; the frames before are finished first in the same way.
      await readPixel();
      const target = state.closed + 1;
      const start = Date.now();
      await page.keyboard.press(key);
      await waitFrames(target, 600);
      const written = Date.now();
      await readPixel();
      return { seconds: (Date.now() - start) / 1000, written: (written - start) / 1000 };
    },
  };

  process.stdout.write(JSON.stringify({ ready: true }) + "\n");
  const input = readline.createInterface({ input: process.stdin });
  for await (const line of input) {
    const command = JSON.parse(line);
    if (command.op === "close") break;
    let answer;
    try {
      answer = await commands[command.op](command);
    } catch (error) {
      answer = { error: String(error && error.stack || error) };
    }
    process.stdout.write(JSON.stringify(answer) + "\n");
  }
  await browser.close();
}

main().catch((error) => {
  process.stdout.write(JSON.stringify({ error: String(error && error.stack || error) }) + "\n");
  process.exit(1);
});

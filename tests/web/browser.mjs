// What the browser tests share: the browser that scripts/test-web.sh
// started (or one of their own when a test file is run by hand), a fresh
// profile per test, the game's page and its test hook (window.wildfang),
// touches, and the evidence kept when a test fails.
//
// scripts/test-web.sh sets WILDFANG_WEB_URL (the served build/web/) and
// WILDFANG_CDP_URL (the DevTools endpoint of the Chromium it started). Run
// by hand, `WILDFANG_WEB_URL=http://127.0.0.1:8080/ node --test tests/web/`
// drives a Chromium of their own against `./run web`.
import { test, after } from 'node:test';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const CHROMIUM = '/usr/bin/chromium';
// Software WebGL 2 where there is no GPU.
export const CHROMIUM_ARGS = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
const ARTIFACTS = process.env.WILDFANG_WEB_ARTIFACTS ?? path.join(repoRoot, 'build', 'web-tests');

// Loading a build of tens of megabytes and compiling it on a busy 2-core
// machine with a software GPU takes a while; these bound each wait.
export const LOAD_TIMEOUT = 120_000;
export const STEP_TIMEOUT = 30_000;

export const webUrl = () => {
  const url = process.env.WILDFANG_WEB_URL;
  if (!url) {
    throw new Error('WILDFANG_WEB_URL is not set: run scripts/test-web.sh, or serve the build (./run web) and set it');
  }
  return url;
};

let browserPromise;
async function browser() {
  browserPromise ??= process.env.WILDFANG_CDP_URL
    ? chromium.connectOverCDP(process.env.WILDFANG_CDP_URL)
    : chromium.launch({ executablePath: CHROMIUM, args: CHROMIUM_ARGS });
  return browserPromise;
}

// A browser started here is closed; one connected to is only let go.
after(async () => {
  if (browserPromise) await (await browserPromise).close();
});

// The options of a phone held upright: the page sees a 390x844 CSS-pixel
// screen at 3 device pixels each, touch events and a mobile viewport.
export const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
export const DESKTOP = { viewport: { width: 1280, height: 720 } };

// Declares a test that gets a fresh browser profile (a new context: its own
// storage, so saved games never leak between tests). When the body throws,
// each page's screenshot and console go to ARTIFACTS and the error is kept.
export function browserTest(name, options, body) {
  test(name, { timeout: options.timeout ?? 5 * 60_000 }, async (t) => {
    const context = await (await browser()).newContext(options.context ?? DESKTOP);
    const pages = [];
    const game = { context, pages, open: (query) => openGame(context, pages, query) };
    try {
      await body(game, t);
    } catch (error) {
      await keepEvidence(name, pages, error);
      throw error;
    } finally {
      await context.close().catch(() => {});
    }
  });
}

// Everything the page printed, for failure messages.
function watchConsole(page) {
  page.wildfangLog = [];
  page.on('console', (m) => page.wildfangLog.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => page.wildfangLog.push(`page error: ${e.message}`));
  page.on('crash', () => page.wildfangLog.push('page crashed'));
}

// Opens the game with QUERY (e.g. '?level=0&autopilot=1') in a new tab of
// CONTEXT and waits for its first frame (window.wildfang.ready).
async function openGame(context, pages, query = '') {
  const page = await context.newPage();
  pages.push(page);
  watchConsole(page);
  await page.goto(new URL(query, webUrl()).href);
  await waitForReady(page);
  return page;
}

export async function waitForReady(page) {
  await waitUntil(page, () => window.wildfang?.ready === true, undefined, 'the game to run its first frame', LOAD_TIMEOUT);
}

// Waits until PREDICATE(ARG), evaluated in the page each animation frame,
// is true; on time-out the error says what was awaited, with the game's
// state and the page's last console lines.
export async function waitUntil(page, predicate, arg, what, timeout = STEP_TIMEOUT) {
  try {
    await page.waitForFunction(predicate, arg, { timeout, polling: 'raf' });
  } catch (error) {
    const state = await page.evaluate(() => (window.wildfang?.ready ? window.wildfang.state() : null)).catch(() => null);
    const log = (page.wildfangLog ?? []).slice(-20).join('\n  ');
    throw new Error(`waited ${timeout / 1000} s for ${what}: ${error.message.split('\n')[0]}\n` +
                    `state: ${JSON.stringify(state)}\npage log (last lines):\n  ${log}`);
  }
}

export const state = (page) => page.evaluate(() => window.wildfang.state());

// Runs one `wildfang run` line in the page; returns what it printed.
export const run = (page, line) => page.evaluate((l) => window.wildfang.run(l), line);

// The value a `print REF` line prints, as text ("REF = VALUE").
export async function print(page, ref) {
  const out = await run(page, `print ${ref}`);
  const match = new RegExp(`^${ref.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')} = (.*)$`, 'm').exec(out);
  if (!match) throw new Error(`print ${ref} printed ${JSON.stringify(out)}`);
  return match[1];
}

// Scaled game time in seconds, as the runner reads it.
export const gameTime = async (page) => Number(await print(page, 'time.time'));

// The centre, in the page's CSS pixels, of the active widget NAME as drawn
// now, once it is shown (the hook's rectangles are the canvas's own).
export async function widgetCentre(page, name) {
  await waitUntil(page, (n) => window.wildfang.rect(n) !== null, name, `the widget '${name}' to show`);
  const centre = await page.evaluate((n) => {
    const r = window.wildfang.rect(n);
    const canvas = document.querySelector('canvas').getBoundingClientRect();
    return { x: canvas.left + r.x + r.w / 2, y: canvas.top + r.y + r.h / 2, w: r.w, h: r.h,
             rect: r, width: innerWidth, height: innerHeight };
  }, name);
  const { x, y, width, height } = centre;
  if (!(centre.w > 0 && centre.h > 0 && x >= 0 && y >= 0 && x < width && y < height)) {
    throw new Error(`the widget '${name}' is not on the ${width}x${height} screen: rect ${JSON.stringify(centre.rect)}`);
  }
  return centre;
}

// A real tap (touchstart and touchend through the browser's input
// pipeline) on the centre of widget NAME.
export async function tap(page, name) {
  const { x, y } = await widgetCentre(page, name);
  await page.touchscreen.tap(x, y);
}

// Presses button NAME through the runner (`click NAME`), once it shows.
export async function click(page, name) {
  await waitUntil(page, (n) => window.wildfang.rect(n) !== null, name, `the button '${name}' to show`);
  const out = await run(page, `click ${name}`);
  if (/error|FAIL/.test(out)) throw new Error(`click ${name}: ${out}`);
}

// A fresh saved game opens the menu with the daily reward's panel over it
// (day 1 is due at once): once the rewards know the date, the panel is
// claimed and closed with PRESS (tap or click), as a player would.
export async function dismissDailyReward(page, press) {
  await waitUntil(page, () => /= true$/m.test(window.wildfang.run('print DailyRewards.isInitialized')),
                  undefined, 'the daily reward to know the date');
  if ((await print(page, '/Canvas/DailyRewardPanel.active')) !== 'true') return;
  await press(page, 'btnDailyClaim');
  await press(page, 'btnDailyClose');
  await waitUntil(page, () => /= false$/m.test(window.wildfang.run('print /Canvas/DailyRewardPanel.active')),
                  undefined, 'the daily reward panel to close');
}

// The canvas as the screen shows it: its size in pixels, how many
// distinct colours it holds, and the share of the commonest one. The
// screenshot is decoded and counted by the browser itself, in a blank tab
// of the same profile.
export async function canvasColours(page) {
  const png = await page.locator('canvas').screenshot();
  const counter = await page.context().newPage();
  try {
    return await counter.evaluate(async (b64) => {
      const image = new Image();
      image.src = `data:image/png;base64,${b64}`;
      await image.decode();
      const canvas = new OffscreenCanvas(image.width, image.height);
      const g = canvas.getContext('2d');
      g.drawImage(image, 0, 0);
      const data = g.getImageData(0, 0, image.width, image.height).data;
      const counts = new Map();
      for (let i = 0; i < data.length; i += 4) {
        const key = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        counts.set(key, (counts.get(key) ?? 0) + 1);
      }
      let commonest = 0;
      for (const n of counts.values()) commonest = Math.max(commonest, n);
      return { width: image.width, height: image.height, distinct: counts.size,
               commonestShare: commonest / (data.length / 4) };
    }, png.toString('base64'));
  } finally {
    await counter.close();
  }
}

async function keepEvidence(name, pages, error) {
  const base = path.join(ARTIFACTS, name.replace(/[^A-Za-z0-9]+/g, '-').replace(/^-|-$/g, ''));
  mkdirSync(ARTIFACTS, { recursive: true });
  const lines = [String(error?.stack ?? error)];
  for (const [i, page] of pages.entries()) {
    if (page.isClosed()) continue;
    await page.screenshot({ path: `${base}-${i}.png`, timeout: 10_000 }).catch(() => {});
    lines.push(`--- page ${i}: ${page.url()}`, ...(page.wildfangLog ?? []));
  }
  writeFileSync(`${base}.log`, `${lines.join('\n')}\n`);
  process.stderr.write(`browser test '${name}' failed: its screenshots and page log are in ${base}*\n`);
}

// A phone held upright: real touch taps on the buttons where the game draws
// them go from the main menu through a creature and level 0 into play, and
// a finger dragged on the joystick moves the creature.
import assert from 'node:assert/strict';
import { browserTest, PHONE, dismissDailyReward, state, tap, widgetCentre, waitUntil } from './browser.mjs';

const distance = (a, b) => Math.hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
const position = (page) => page.evaluate(() => window.wildfang.creaturePosition());
const pause = (page, ms) => page.waitForTimeout(ms);

// Menu taps in order: each button, and what the game shows once it is tapped.
const MENU_TAPS = [
  ['btnPlay', 'mode1'],
  ['mode1', 'btnSelect'],
  ['btnSelect', 'btnLevel0'],
  ['btnLevel0', 'btnGo'],
  ['btnGo', 'btnOk'],
];

browserTest('touch taps go from the menu into level 0 and a joystick drag moves the creature',
            { context: PHONE }, async (game) => {
  const page = await game.open();
  await waitUntil(page, () => window.wildfang.state().scene === 'ZKV_Menu1', undefined, 'the main menu');
  await dismissDailyReward(page, tap);
  for (const [button, shows] of MENU_TAPS) {
    await tap(page, button);
    await waitUntil(page, (n) => window.wildfang.rect(n) !== null, shows, `'${shows}' once '${button}' is tapped`);
  }
  const level = await state(page);
  assert.equal(level.scene, 'Gameplay');
  assert.equal(level.level, 0);
  assert.equal(level.complete, false);
  assert.equal(level.failed, false);

  await tap(page, 'btnOk');
  await waitUntil(page, () => window.wildfang.rect('btnOk') === null, undefined, 'the OK button to close its panel');
  const stick = await widgetCentre(page, 'Joystick');

  // Left alone, the creature stays where it is (once it has settled).
  await pause(page, 1000);
  const resting = await position(page);
  assert.equal(resting.length, 3);
  await pause(page, 1000);
  const drift = distance(resting, await position(page));
  assert.ok(drift < 0.3, `the creature stays put without a touch (moved ${drift.toFixed(2)} m)`);

  // A finger down on the joystick, pushed up (forward) and held there.
  const cdp = await page.context().newCDPSession(page);
  const touch = (type, x, y) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }],
  });
  const start = await position(page);
  await touch('touchStart', stick.x, stick.y);
  const reach = stick.h * 0.45;
  for (let step = 1; step <= 10; step++) {
    await touch('touchMove', stick.x, stick.y - (reach * step) / 10);
    await pause(page, 30);
  }
  await pause(page, 2000);
  await touch('touchEnd');
  const moved = distance(start, await position(page));
  assert.ok(moved > 2, `the joystick drag moves the creature (moved ${moved.toFixed(2)} m)`);
});

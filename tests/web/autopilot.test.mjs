// `?level=0&autopilot=1` starts level 0 directly and the autopilot plays it
// to its end, which pays the level's gold into the saved game.
import assert from 'node:assert/strict';
import { browserTest, DESKTOP, print, state, waitUntil } from './browser.mjs';

// What completing a level pays on top of the catches' gold.
const COMPLETION_GOLD = 500;

browserTest('the autopilot completes level 0 from the query string and is paid',
            { context: DESKTOP, timeout: 8 * 60_000 }, async (game) => {
  const page = await game.open('?level=0&autopilot=1');
  const first = await state(page);
  assert.equal(first.scene, 'Gameplay');
  assert.equal(first.level, 0);
  assert.ok(first.target > 0, `level 0 has a kill target (${first.target})`);
  await waitUntil(page, () => window.wildfang.state().complete || window.wildfang.state().failed, undefined,
                  'level 0 to end', 5 * 60_000);
  const end = await state(page);
  assert.equal(end.failed, false);
  assert.equal(end.complete, true);
  assert.ok(end.gold >= first.gold + COMPLETION_GOLD,
            `the level pays at least its completion gold: ${first.gold} before, ${end.gold} after`);
  assert.equal(Number(await print(page, 'pref Gold')), end.gold, 'state() shows the saved gold');
});

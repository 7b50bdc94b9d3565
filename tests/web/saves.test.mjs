// The saved game outlives a reload of the page (same browser profile),
// also when the reload comes the moment a purchase shows as done.
import assert from 'node:assert/strict';
import { browserTest, PHONE, click, dismissDailyReward, print, run, state, tap, waitForReady, waitUntil } from './browser.mjs';

const GOLD = 7000;
// The store's last creature (one step back from the first), and its price.
const CREATURE = 3;
const PRICE = 5000;

async function openStoreOnLastCreature(page) {
  await click(page, 'btnPlay');
  await click(page, 'mode1');
  await click(page, 'btnPrevious');
  assert.equal(Number(await print(page, 'ZKV_Store.index')), CREATURE);
}

// How each case spends or sets the gold; each returns the gold it expects.
const CASES = [
  ['gold set through the runner', async (page) => {
    await run(page, 'set pref Gold int 4321');
    return 4321;
  }],
  ['a purchase clicked through the runner', async (page) => {
    await openStoreOnLastCreature(page);
    await click(page, 'btnBuy');
    return GOLD - PRICE;
  }],
  ['a purchase tapped on the screen', async (page) => {
    await openStoreOnLastCreature(page);
    await tap(page, 'btnBuy');
    return GOLD - PRICE;
  }],
];

for (const [name, act] of CASES) {
  browserTest(`a reload keeps the gold: ${name}`, { context: PHONE }, async (game) => {
    const page = await game.open();
    await waitUntil(page, () => window.wildfang.state().scene === 'ZKV_Menu1', undefined, 'the main menu');
    await dismissDailyReward(page, click);
    await run(page, `set pref Gold int ${GOLD}`);
    const expected = await act(page);
    // The moment the game shows the new balance, the page goes.
    await waitUntil(page, (g) => window.wildfang.state().gold === g, expected, `the gold to read ${expected}`);
    const owned = await print(page, 'pref Guns');
    await page.reload();
    await waitForReady(page);
    assert.equal((await state(page)).gold, expected, 'the gold after the reload');
    assert.equal(await print(page, 'pref Guns'), owned, 'the creatures owned after the reload');
    if (expected === GOLD - PRICE) assert.notEqual(owned, 'absent', 'the purchase was made');
  });
}

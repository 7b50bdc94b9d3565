// A hidden tab stops the game's clock; shown again, it runs on from where
// it stopped (without counting the hidden time).
import assert from 'node:assert/strict';
import { browserTest, DESKTOP, gameTime, waitUntil } from './browser.mjs';

// Makes the page hidden or visible as a tab switch does, for the game's
// visibilitychange listener: the document says so, then the event fires.
async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

const seconds = (page, s) => page.waitForTimeout(s * 1000);

browserTest('game time stands still while the tab is hidden', { context: DESKTOP }, async (game) => {
  const page = await game.open();
  await waitUntil(page, () => window.wildfang.state().scene === 'ZKV_Menu1', undefined, 'the main menu');
  const before = await gameTime(page);
  await seconds(page, 1);
  const running = await gameTime(page);
  assert.ok(running - before > 0.3, `time runs while shown (${before} -> ${running})`);

  await setHidden(page, true);
  // One frame may still be under way when the event comes.
  await seconds(page, 0.2);
  const hiddenAt = await gameTime(page);
  await seconds(page, 3);
  const stillHidden = await gameTime(page);
  assert.ok(stillHidden - hiddenAt < 0.05, `time stands still while hidden (${hiddenAt} -> ${stillHidden})`);

  await setHidden(page, false);
  const shownAt = Date.now();
  await seconds(page, 1.5);
  const resumed = await gameTime(page);
  const wall = (Date.now() - shownAt) / 1000;
  assert.ok(resumed - stillHidden > 0.3, `time runs again once shown (${stillHidden} -> ${resumed})`);
  assert.ok(resumed - stillHidden < wall + 0.5,
            `the hidden seconds are not added on resuming: ${(resumed - stillHidden).toFixed(2)} s of game time in ${wall.toFixed(2)} s`);
});

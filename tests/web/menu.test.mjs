// The page loads the game, which reaches the main menu and draws it: the
// canvas fills the window and its picture is not blank.
import assert from 'node:assert/strict';
import { browserTest, DESKTOP, canvasColours, state, waitUntil } from './browser.mjs';

const MAIN_MENU = 'ZKV_Menu1';

browserTest('the page loads and reaches the drawn main menu', { context: DESKTOP }, async (game) => {
  const page = await game.open();
  await waitUntil(page, (menu) => window.wildfang.state().scene === menu, MAIN_MENU, 'the main menu');
  const now = await state(page);
  assert.equal(now.scene, MAIN_MENU);
  assert.equal(now.health, null, 'no creature plays in the menu');
  assert.equal(typeof now.gold, 'number');
  assert.ok(now.fps > 0, `frames are drawn (fps ${now.fps})`);
  // Some frames for the menu's pictures and store stage to be drawn.
  await page.waitForTimeout(1000);
  const picture = await canvasColours(page);
  assert.deepEqual([picture.width, picture.height], [DESKTOP.viewport.width, DESKTOP.viewport.height],
                   'the canvas fills the window');
  assert.ok(picture.distinct >= 100, `the menu is drawn: ${picture.distinct} distinct colours`);
  assert.ok(picture.commonestShare < 0.9,
            `no single colour covers the screen: the commonest covers ${(picture.commonestShare * 100).toFixed(1)}%`);
});

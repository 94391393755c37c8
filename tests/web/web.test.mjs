// The web pages in headless Chromium, as a player meets them: the block
// game's picture, caption, keys and end; every page of the showcase, with
// sound on the sound and MIDI pages; and nothing wrong in the console.
//   node --test tests/web/     (scripts/test-web.sh builds and runs them)
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { close, frames, launch, open, picture, press, serve } from './harness.mjs';

let server;
let browser;
before(async () => {
  server = await serve();
  browser = await launch();
});
after(async () => {
  if (browser) await close(browser);
  server?.close();
});

// Mean column of the falling block's pink in the play field, or -1.
function blockColumn(page) {
  return page.evaluate(() => {
    const c = window.zu.zuCanvas();
    const d = c.getContext('2d').getImageData(280, 0, 340, c.height).data;
    let sum = 0, n = 0;
    for (let i = 0; i < d.length; i += 4) {
      if (d[i] > 200 && d[i + 1] < 140 && d[i + 2] > 110) {
        sum += (i / 4) % 340;
        n++;
      }
    }
    return n ? 280 + sum / n : -1;
  });
}

describe('the block game', () => {
  test('shows its picture and caption, moves the block with the arrows and ends with Escape', async () => {
    const { page, problems } = await open(browser, server, 'mokumokubako.html');
    assert.equal(await page.title(), 'もくもくばこ（まだ切替が出来てねぇよバカヤロウ）');
    const shown = await picture(page);
    assert.deepEqual([shown.width, shown.height], [800, 600]);
    assert.ok(shown.colours >= 32, `a picture of ${shown.colours} colours`);

    await frames(page, 5);
    const before = await blockColumn(page);
    assert.ok(before > 0, 'the falling block is in the field');
    await press(page, 'ArrowLeft');
    const left = await blockColumn(page);
    assert.ok(Math.abs(left - (before - 40)) < 1, `left: one column (40 pixels), from ${before} to ${left}`);
    await press(page, 'ArrowRight');
    await press(page, 'ArrowRight');
    assert.ok(Math.abs((await blockColumn(page)) - (before + 40)) < 1, 'right twice: one column right of the start');

    // The last picture is the one before the end: nothing is shown after it.
    await page.keyboard.down('Escape');
    await page.waitForFunction(() => window.zu.zuEnded === true, null, { timeout: 10000 });
    assert.equal(await page.evaluate(() => window.zu.zuResult), 0);
    assert.deepEqual(problems, []);
  });
});

const kPages = 25;
const kSoundPages = [20, 21, 22, 23];  // effects, sweep, stream, MIDI

// The loudest sample the page's output plays over `ms`.
async function loudest(page, ms) {
  let peak = 0;
  for (const end = Date.now() + ms; Date.now() < end;) {
    peak = Math.max(peak, await page.evaluate(() => window.zu.zuAudioPeak()));
    if (peak > 0.01) break;
    await page.waitForTimeout(50);
  }
  return peak;
}

describe('the showcase', () => {
  test('goes through every page, each with a picture of its own, and only the sound pages are heard', async () => {
    const { page, problems } = await open(browser, server, 'zushow.html');
    assert.match(await page.title(), /^zushow/);
    let previous = null;
    const rates = [];
    for (let n = 1; n <= kPages; ++n) {
      // A key pressed while a page's transition runs waits for its end.
      for (let tries = 0; (await page.evaluate(() => window.zu.zuScene())) < n && tries < 10; ++tries) {
        await press(page, 'PageDown');
      }
      assert.equal(await page.evaluate(() => window.zu.zuScene()), n);
      await frames(page, 20);
      const shown = await picture(page);
      assert.ok(shown.lit > 800 * 600 / 10 && shown.colours > 4, `page ${n} is not blank`);
      assert.notEqual(shown.hash, previous?.hash, `page ${n} differs from page ${n - 1}`);
      previous = shown;
      // The MIDI page waits for the synthesiser and its SoundFont.
      const peak = await loudest(page, n === 23 ? 15000 : 1500);
      if (kSoundPages.includes(n)) assert.ok(peak > 0.01, `page ${n} is heard (peak ${peak}) ${JSON.stringify(await page.evaluate(() => window.zu.zuAudioState()))}`);
      else if (n < kSoundPages[0]) assert.ok(peak < 0.001, `page ${n} is silent (peak ${peak})`);
      const t0 = await page.evaluate(() => [performance.now(), window.zu.zuPictures()]);
      await page.waitForTimeout(1000);
      const t1 = await page.evaluate(() => [performance.now(), window.zu.zuPictures()]);
      rates.push(((t1[1] - t0[1]) * 1000 / (t1[0] - t0[0])).toFixed(1));
    }
    console.log(`frames per second, pages 1-${kPages}: ${rates.join(' ')}`);
    assert.deepEqual(problems, []);
  });
});

describe('message boxes and storage', () => {
  // The box on the page: its title, its text and its buttons.
  const box = (page) => page.waitForSelector('#zu-box').then(() => page.evaluate(() => ({
    title: document.querySelector('#zu-box .zu-box-title').textContent,
    text: document.querySelector('#zu-box .zu-box-text').textContent.trimEnd(),
    buttons: [...document.querySelectorAll('#zu-box button')].map((b) => b.textContent),
  })));

  test('a box is an overlay answered with its buttons, and a number file outlives the page', async () => {
    const page = browser.pages()[0] || await browser.newPage();
    const problems = [];
    page.on('console', (m) => { if (m.type() === 'error') problems.push(m.text()); });
    const url = `http://127.0.0.1:${server.address().port}/zu_web_boxes.html`;
    await page.goto(url);
    assert.deepEqual(await box(page), { title: 'メッセージ', text: '1回目です。続けますか？', buttons: ['はい', 'いいえ'] });
    await page.click('#zu-box button:nth-child(2)');
    await page.waitForFunction(() => document.querySelector('#zu-box .zu-box-text')?.textContent.startsWith('答え'));
    assert.deepEqual(await box(page), { title: 'メッセージ', text: '答え：いいえ', buttons: ['OK'] });
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => !document.querySelector('#zu-box') && window.zu?.zuPictures() > 2);

    // The number file reaches the browser's storage within a second.
    await page.waitForTimeout(1500);
    await page.reload();
    assert.equal((await box(page)).text, '2回目です。続けますか？');
    await page.keyboard.press('Enter');
    assert.equal((await box(page)).text, '答え：はい');
    assert.deepEqual(problems, []);
  });
});

// What the browser tests share: the web build served on this machine, and
// headless Chromium driven by playwright-core (never a browser of its own:
// the one on PATH, or CHROMIUM).
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';

export const buildDir = path.resolve(process.env.BUILD_WEB || 'build-web');
const require = createRequire(path.join(buildDir, 'npm', 'package.json'));
const { chromium } = require('playwright-core');

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.sf2': 'application/octet-stream', '.ttf': 'font/ttf',
};

// Serves the build folder on a port of the loopback interface.
export function serve() {
  return new Promise((resolve) => {
    const server = http.createServer((req, res) => {
      const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
      const file = path.join(buildDir, path.normalize(name).replace(/^(\.\.[/\\])+/, ''));
      if (!file.startsWith(buildDir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
        res.writeHead(404);
        res.end();
        return;
      }
      res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
      fs.createReadStream(file).pipe(res);
    });
    server.listen(0, '127.0.0.1', () => resolve(server));
  });
}

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    const found = spawnSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).stdout.trim();
    if (found) return found;
  }
  throw new Error('no Chromium on PATH; set CHROMIUM to its executable');
}

// A fresh headless browser with an empty profile; the page may play sound
// without a click, as a player's first key would let it.
export async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zu-web-'));
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--autoplay-policy=no-user-gesture-required'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: findChromium(), headless: true, args, viewport: { width: 1024, height: 720 },
  });
  context.profile = profile;
  return context;
}

export async function close(context) {
  await context.close();
  fs.rmSync(context.profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
}

// Opens a page of the build and collects what its console says is wrong.
export async function open(context, server, name) {
  const page = context.pages()[0] || await context.newPage();
  const problems = [];
  page.on('console', (m) => { if (m.type() === 'error') problems.push(m.text()); });
  page.on('pageerror', (e) => problems.push(e.message));
  await page.goto(`http://127.0.0.1:${server.address().port}/${name}`);
  await page.waitForFunction(() => window.zu && window.zu.zuPictures && window.zu.zuPictures() > 2,
    null, { timeout: 30000 });
  return { page, problems };
}

// The shown picture: a hash of its pixels, how many are not black, how many
// colours it has.
export function picture(page) {
  return page.evaluate(() => {
    const c = window.zu.zuCanvas();
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let hash = 2166136261, lit = 0;
    const colours = new Set();
    for (let i = 0; i < d.length; i += 4) {
      const v = d[i] << 16 | d[i + 1] << 8 | d[i + 2];
      hash = Math.imul(hash ^ v, 16777619);
      if (v) lit++;
      if (colours.size < 64) colours.add(v);
    }
    return { hash: hash >>> 0, lit, colours: colours.size, width: c.width, height: c.height };
  });
}

// Waits until the page has shown `frames` more pictures.
export async function frames(page, frames) {
  const start = await page.evaluate(() => window.zu.zuPictures());
  await page.waitForFunction((n) => window.zu.zuPictures() >= n, start + frames, { timeout: 20000 });
}

// A key pressed as a person presses it, held over a few frames: the program
// reads the keys' state once a frame.
export async function press(page, key) {
  await page.keyboard.down(key);
  await frames(page, 4);
  await page.keyboard.up(key);
  await frames(page, 2);
}

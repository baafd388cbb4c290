// The game's page in Debian's Chromium, against the headless runner: the
// same key script on the same pinned clock must give the same frames, pixel
// for pixel. Also checks the settings survive a reload, the speaker and a
// clip reach Web Audio and an idle title screen costs no CPU, and reports
// the page's size, time to the title and a shot's paced duration.
//
//   node browser_test.mjs BUILD_WEB_DIR HEADLESS_RUNNER DATA_DIR [--screenshot PNG] [--no-clips]
//
// --no-clips turns digital sound off as well (two rows further up), for timing
// the shot against the window's without the clip player's start and end.
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import puppeteer from 'puppeteer-core';

const [webDir, runner, dataDir, ...rest] = process.argv.slice(2);
const screenshotAt = rest.includes('--screenshot') ? rest[rest.indexOf('--screenshot') + 1] : null;
const withClips = !rest.includes('--no-clips');
const Clock = '12:00:00';
// Player 2 becomes a human (row 2 to "You"), the "Press Space" prompt goes
// off (row 15, seven rows up with wrapping), S saves, Enter starts; player 1
// turns the barrel with Ctrl steps and fires; Esc on player 2's turn ends
// the match.
const SettingKeys = ['Down', 'Left', 'Left', 'Left', 'Up', 'Up', 'Up', 'Up', 'Up', 'Up', 'Up',
                     'Left', ...(withClips ? [] : ['Up', 'Up', 'Left']), 's', 'Enter'];
const ShotKeys = ['CtrlRight', 'CtrlRight', 'CtrlRight', 'Right', 'Enter'];

const failures = [];
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
}

// The headless runner's frames for a script, in a game directory of its own.
function headlessFrames(gameDir, script) {
  const frames = fs.mkdtempSync(path.join(os.tmpdir(), 'flarnox-frames-'));
  try {
    execFileSync(runner, [`--dir=${gameDir}`, `--keys=${script}`, `--frames=${frames}`,
                          `--clock=${Clock}`], {stdio: 'ignore'});
  } catch (ended) {
    // The runner ends with 99 once the script is used up.
    if (ended.status !== 99) throw ended;
  }
  return frames;
}

function serve(root) {
  const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm'};
  const server = http.createServer((request, response) => {
    let name = decodeURIComponent(new URL(request.url, 'http://page').pathname);
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(root, path.normalize(name));
    fs.readFile(file, (error, bytes) => {
      if (error) {
        response.writeHead(404);
        response.end();
        return;
      }
      const type = types[path.extname(file)] || 'application/octet-stream';
      response.writeHead(200, {'Content-Type': type, 'Cache-Control': 'no-store'});
      response.end(bytes);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

const seen = (page) => page.evaluate(() => ({...Module.flarnoxPage.seen}));

async function waitForKeyWait(page, after, timeout = 20000) {
  await page.waitForFunction((n) => Module.flarnoxPage && Module.flarnoxPage.seen.keyWaits > n,
                             {timeout, polling: 5}, after);
}

// Differing pixels between the canvas and a PNG of the runner.
async function differingPixels(page, pngFile) {
  const png = fs.readFileSync(pngFile).toString('base64');
  return page.evaluate(async (base64) => {
    const blob = await (await fetch(`data:image/png;base64,${base64}`)).blob();
    const image = await createImageBitmap(blob, {colorSpaceConversion: 'none',
                                                 premultiplyAlpha: 'none'});
    const reference = new OffscreenCanvas(image.width, image.height).getContext('2d');
    reference.drawImage(image, 0, 0);
    const screen = document.getElementById('screen');
    const want = reference.getImageData(0, 0, image.width, image.height).data;
    const got = screen.getContext('2d').getImageData(0, 0, screen.width, screen.height).data;
    if (want.length !== got.length) return {count: -1};
    let count = 0;
    let first = null;
    for (let i = 0; i < want.length; i += 4) {
      if (want[i] !== got[i] || want[i + 1] !== got[i + 1] || want[i + 2] !== got[i + 2]) {
        if (!first) first = {x: (i / 4) % screen.width, y: Math.floor(i / 4 / screen.width)};
        ++count;
      }
    }
    return {count, first};
  }, png);
}

async function matches(page, pngFile, what) {
  const diff = await differingPixels(page, pngFile);
  check(diff.count === 0, `${what} (${diff.count} pixels differ` +
                          `${diff.first ? `, first at ${diff.first.x},${diff.first.y}` : ''})`);
}

async function type(page, name) {
  const keys = {Down: 'ArrowDown', Up: 'ArrowUp', Left: 'ArrowLeft', Right: 'ArrowRight',
                Enter: 'Enter', Esc: 'Escape', Space: ' '};
  if (name.startsWith('Ctrl')) {
    await page.keyboard.down('Control');
    await page.keyboard.press(keys[name.slice(4)]);
    await page.keyboard.up('Control');
  } else {
    await page.keyboard.press(keys[name] || name);
  }
}

// Types the key and waits until the game waits for the next one.
async function typeAndWait(page, name, timeout) {
  const before = (await seen(page)).keyWaits;
  await type(page, name);
  await waitForKeyWait(page, before, timeout);
}

function pageSizes() {
  let raw = 0;
  let compressed = 0;
  for (const name of ['index.html', 'flarnox.js', 'flarnox.wasm', 'flarnox.data']) {
    const bytes = fs.readFileSync(path.join(webDir, name));
    raw += bytes.length;
    compressed += zlib.gzipSync(bytes, {level: 9}).length;
  }
  return {raw, compressed};
}

const gameDir = fs.mkdtempSync(path.join(os.tmpdir(), 'flarnox-game-'));
for (const name of fs.readdirSync(dataDir)) fs.copyFileSync(path.join(dataDir, name), path.join(gameDir, name));
const script = ['snap:title', ...SettingKeys, ...ShotKeys, 'snap:shot', 'Esc'].join(' ');
const played = headlessFrames(gameDir, script);
const reloaded = headlessFrames(gameDir, 'snap:title');

const server = await serve(webDir);
const url = `http://127.0.0.1:${server.address().port}/?clock=${Clock}`;
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'flarnox-chromium-'));
const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
              '--disable-component-update', '--disable-sync'];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({executablePath: '/usr/bin/chromium', headless: true, args,
                                        userDataDir: profile,
                                        defaultViewport: {width: 800, height: 640}});
try {
  const page = await browser.newPage();
  page.on('pageerror', (error) => check(false, `the page runs without errors: ${error.message}`));
  await page.goto(url);
  await waitForKeyWait(page, 0);
  await page.waitForFunction(() => Module.flarnoxPage.seen.titleFrameMs > 0);
  const {firstFrameMs, titleFrameMs} = await seen(page);
  await matches(page, path.join(played, 'title.png'), 'the title frame is the runner\'s');

  await page.focus('#screen');
  for (const key of SettingKeys) await typeAndWait(page, key);
  for (const key of ShotKeys.slice(0, -1)) await typeAndWait(page, key);
  const beforeShot = await seen(page);
  const clocks = () => page.evaluate(() => ({wall: performance.now(),
                                              paced: Module._flarnox_game_micros() / 1000}));
  const shotStart = await clocks();
  await typeAndWait(page, 'Enter', 60000);
  const shotEnd = await clocks();
  const shotMs = shotEnd.wall - shotStart.wall;
  const pacedMs = shotEnd.paced - shotStart.paced;
  const afterShot = await seen(page);
  await matches(page, path.join(played, 'shot.png'), 'the frame after the shot is the runner\'s');
  check(afterShot.toneBuffers > beforeShot.toneBuffers,
        `Web Audio sounded the speaker during the flight (${afterShot.toneBuffers - beforeShot.toneBuffers} buffers)`);
  if (withClips) {
    check(afterShot.clipsPlayed > beforeShot.clipsPlayed,
          `a clip played to its end (${afterShot.clipsPlayed - beforeShot.clipsPlayed})`);
  }
  if (screenshotAt) await page.screenshot({path: screenshotAt});
  await typeAndWait(page, 'Esc');

  const saved = await page.waitForFunction(() => Module.flarnoxPage.seen.saves > 0, {timeout: 5000})
      .then(() => true, () => false);
  check(saved, 'S handed the settings to the browser\'s storage');
  // An idle title screen, once the last sounds have faded and the speaker rests:
  // the page's main thread does next to nothing.
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  const busy = async () => (await session.send('Performance.getMetrics')).metrics
      .find((metric) => metric.name === 'TaskDuration').value;
  const idleFrom = await busy();
  await new Promise((resolve) => setTimeout(resolve, 3000));
  const idleMs = (await busy() - idleFrom) * 1000;
  check(idleMs < 30, `an idle title screen keeps the page idle (${idleMs.toFixed(1)} ms busy in 3 s)`);

  await page.reload();
  await waitForKeyWait(page, 0);
  await matches(page, path.join(reloaded, 'title.png'), 'after a reload the title shows the saved settings');
  await Promise.all([page.waitForNavigation(), page.click('#reset')]);
  await waitForKeyWait(page, 0);
  await matches(page, path.join(played, 'title.png'), '"Reset settings" brings back the defaults');
  await page.focus('#screen');
  await type(page, 'Esc');
  await page.waitForFunction(() => Module.flarnoxPage.seen.ended !== null, {timeout: 5000});
  check(await page.evaluate(() => Module.flarnoxPage.seen.ended === 0 &&
                                  !document.getElementById('ended').hidden),
        'Esc on the title ends the game with code 0 and says so');

  const sizes = pageSizes();
  console.log(`page files: ${(sizes.raw / 1024).toFixed(0)} KiB, compressed ${(sizes.compressed / 1024).toFixed(0)} KiB`);
  console.log(`navigation to the first presented frame: ${firstFrameMs.toFixed(0)} ms; ` +
              `to the finished title waiting for a key: ${titleFrameMs.toFixed(0)} ms`);
  console.log(`the shot, Enter to the next player's turn: ${shotMs.toFixed(0)} ms; ` +
              `its paced duration, which the window keeps: ${pacedMs.toFixed(0)} ms ` +
              `(${((shotMs / pacedMs - 1) * 100).toFixed(1)} %)`);
} finally {
  await browser.close();
  server.close();
  fs.rmSync(profile, {recursive: true, force: true});
}
if (failures.length > 0) {
  console.log(`${failures.length} browser check(s) failed`);
  process.exit(1);
}
console.log('All browser checks passed');

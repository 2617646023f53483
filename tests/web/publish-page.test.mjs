// The published forecast page in a real browser: publishes the delivered sample day with the
// built glidara-cli into a new program folder, serves the site on 127.0.0.1 and drives headless
// Chromium through it. Usage: node publish-page.test.mjs GLIDARA_CLI [--screenshot FILE]
// Nothing but 127.0.0.1 is ever contacted: the browser's requests elsewhere are aborted and its
// host resolver knows no other name.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { chromium } from 'playwright-core';
import { serve } from './site.mjs';

const [cli, ...options] = process.argv.slice(2);
const screenshotAt = options.indexOf('--screenshot');
const screenshot = screenshotAt >= 0 ? resolve(options[screenshotAt + 1]) : null;
const browserPath = process.env.GLIDARA_CHROMIUM || '/usr/bin/chromium';
if (!cli) {
  console.error('usage: node publish-page.test.mjs GLIDARA_CLI [--screenshot FILE]');
  process.exit(2);
}

const failures = [];
function check(condition, what) {
  if (!condition) {
    failures.push(what);
    console.error('FAILED: ' + what);
  }
}

// A new program folder (prepared as a first start fills it, with the sample day) and the site.
const work = mkdtempSync(join(tmpdir(), 'glidara-web-'));
const home = join(work, 'home');
const site = join(work, 'site');
execFileSync(cli, ['account', '--home', home, '--user', 'demo', '--password-file', '-'],
  { input: 'demo\n', stdio: ['pipe', 'ignore', 'inherit'] });
// The pilot's task on the sample map's turnpoints, as "Edit Task" keeps it: the page shows its
// route chart.
writeFileSync(join(home, 'Task.txt'), '1-5,3-3,7-3,1-1\r\n');
const published = JSON.parse(execFileSync(cli,
  ['publish', '--home', home, '--map', 'Mifflin', '--date', '260620', '--out', site],
  { encoding: 'utf8', stdio: ['ignore', 'pipe', 'inherit'] }));
const day = JSON.parse(readFileSync(join(site, 'day.json'), 'utf8'));
check(published.pictures === day.pictures.length && day.pictures.length > 2,
  'the site holds the day\'s pictures');
check(day.extras.length === 1 && day.extras[0].file === 'route.png',
  'the route chart along the task is listed: ' + JSON.stringify(day.extras));

// A static server of the site's folder alone.
const { origin, close: closeServer } = await serve(site);

const profile = mkdtempSync(join(tmpdir(), 'glidara-chromium-'));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: browserPath,
  headless: true,
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--disable-dev-shm-usage', '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1'],
  viewport: { width: 1280, height: 900 },
});
const elsewhere = [];
await context.route('**/*', (route) => {
  const url = new URL(route.request().url());
  if (url.hostname === '127.0.0.1' || url.protocol === 'data:') {
    return route.continue();
  }
  elsewhere.push(url.href);
  return route.abort();
});

const consoleErrors = [];
function watch(page) {
  page.on('console', (message) => {
    if (message.type() === 'error') {
      consoleErrors.push(message.text());
    }
  });
  page.on('pageerror', (error) => consoleErrors.push(String(error)));
  return page;
}
const shown = (page) => page.evaluate(() => ({
  src: document.getElementById('picture').getAttribute('src'),
  hash: location.hash,
  param: document.getElementById('param').value,
  loaded: document.getElementById('picture').complete &&
    document.getElementById('picture').naturalWidth > 0,
}));
const pictureShown = (page) => page.waitForFunction(() => {
  const picture = document.getElementById('picture');
  return !document.getElementById('viewer').hidden && picture.complete &&
    picture.naturalWidth > 0;
});
const wfpm = day.pictures.filter((p) => p.param === 'wfpm').map((p) => p.hour);

try {
  const page = watch(await context.newPage());
  await page.goto(origin + '/index.html');
  await pictureShown(page);
  let now = await shown(page);
  check(now.src === 'wfpm-' + String(wfpm[0]).padStart(2, '0') + 'z.png',
    'the page opens on the first hour of thermal strength: ' + now.src);
  check(now.hash === '#param=wfpm&hour=' + wfpm[0], 'the address names it: ' + now.hash);

  // The slider, by keyboard and by a click at its end.
  await page.focus('#hour');
  await page.keyboard.press('ArrowRight');
  now = await shown(page);
  check(now.src === 'wfpm-' + String(wfpm[1]).padStart(2, '0') + 'z.png',
    'the slider\'s arrow key shows the next hour: ' + now.src);
  check(now.hash === '#param=wfpm&hour=' + wfpm[1], 'and the address follows: ' + now.hash);
  const box = await page.locator('#hour').boundingBox();
  await page.mouse.click(box.x + box.width - 2, box.y + box.height / 2);
  now = await shown(page);
  const last = wfpm[wfpm.length - 1];
  check(now.src === 'wfpm-' + String(last).padStart(2, '0') + 'z.png',
    'a click at the slider\'s end shows the last hour: ' + now.src);
  check(now.hash === '#param=wfpm&hour=' + last, 'and the address follows: ' + now.hash);

  // The arrow keys anywhere on the page, and the buttons.
  await page.click('h1');
  await page.keyboard.press('ArrowLeft');
  now = await shown(page);
  const beforeLast = wfpm[wfpm.length - 2];
  check(now.hash === '#param=wfpm&hour=' + beforeLast, 'the left arrow goes back: ' + now.hash);
  await page.click('#prev');
  now = await shown(page);
  check(now.hash === '#param=wfpm&hour=' + wfpm[wfpm.length - 3],
    'the previous button goes back: ' + now.hash);

  // Another parameter keeps the hour.
  await page.selectOption('#param', 'hft');
  now = await shown(page);
  check(now.src === 'hft-' + String(wfpm[wfpm.length - 3]).padStart(2, '0') + 'z.png',
    'choosing a parameter keeps the hour: ' + now.src);

  // An address shows its picture, on a fresh page and when it changes.
  const linked = watch(await context.newPage());
  await linked.goto(origin + '/index.html#param=hft&hour=21');
  await pictureShown(linked);
  now = await shown(linked);
  check(now.src === 'hft-21z.png' && now.param === 'hft' && now.loaded,
    'a link with #param=hft&hour=21 shows that picture: ' + now.src);
  await linked.evaluate(() => { location.hash = '#param=wfpm&hour=15'; });
  await linked.waitForFunction(() =>
    document.getElementById('picture').getAttribute('src') === 'wfpm-15z.png');
  await linked.close();

  // A phone: the picture fits the width, nothing scrolls sideways.
  await page.setViewportSize({ width: 360, height: 740 });
  await page.goto(origin + '/index.html#param=wfpm&hour=18');
  await pictureShown(page);
  const fit = await page.evaluate(() => ({
    scrollWidth: document.documentElement.scrollWidth,
    width: window.innerWidth,
    picture: document.getElementById('picture').getBoundingClientRect(),
    legend: document.getElementById('legend').getBoundingClientRect(),
  }));
  check(fit.scrollWidth <= fit.width, 'no horizontal scrolling at 360 px: ' + fit.scrollWidth);
  check(fit.picture.left >= 0 && fit.picture.right <= fit.width && fit.picture.width >= 300,
    'the picture fits the phone\'s width: ' + JSON.stringify(fit.picture));
  check(fit.legend.right <= fit.width, 'the legend fits too');
  // The route chart below the legend, loaded and within the width.
  await page.waitForFunction(() => {
    const image = document.querySelector('#extras img');
    return image && image.complete && image.naturalWidth > 0;
  });
  const chart = await page.evaluate(() => {
    const image = document.querySelector('#extras img');
    return image && { src: image.getAttribute('src'), loaded: image.complete &&
      image.naturalWidth > 0, right: image.getBoundingClientRect().right,
      top: image.getBoundingClientRect().top,
      legendBottom: document.getElementById('legend').getBoundingClientRect().bottom };
  });
  check(chart && chart.src === 'route.png' && chart.loaded && chart.right <= fit.width &&
    chart.top >= chart.legendBottom, 'the route chart is shown below the legend: ' +
    JSON.stringify(chart));
  // A swipe to the left on the picture shows the next hour.
  const touch = await context.newCDPSession(page);
  await touch.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 1 });
  const on = await page.locator('#picture').boundingBox();
  const y = on.y + on.height / 2;
  await touch.send('Input.dispatchTouchEvent',
    { type: 'touchStart', touchPoints: [{ x: on.x + on.width * 0.8, y }] });
  await touch.send('Input.dispatchTouchEvent',
    { type: 'touchMove', touchPoints: [{ x: on.x + on.width * 0.5, y }] });
  await touch.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  now = await shown(page);
  check(now.hash === '#param=wfpm&hour=21', 'a swipe to the left shows the next hour: ' + now.hash);
  await touch.detach();
  if (screenshot) {
    await page.goto(origin + '/index.html#param=wfpm&hour=18');
    await pictureShown(page);
    await page.screenshot({ path: screenshot, fullPage: false });
    console.log('screenshot written to ' + screenshot);
  }
  await page.close();

  // Without JavaScript the page is a list of every picture.
  const noScript = await context.newPage();
  const devtools = await context.newCDPSession(noScript);
  await devtools.send('Emulation.setScriptExecutionDisabled', { value: true });
  await noScript.goto(origin + '/index.html');
  const links = await noScript.locator('#list a[href$="z.png"]').count();
  check(links === day.pictures.length, 'without JavaScript every picture is listed: ' + links);
  check(await noScript.locator('#list').isVisible(), 'and the list is shown');
  await noScript.close();
} catch (error) {
  failures.push(String(error));
  console.error(error);
} finally {
  await context.close();
  closeServer();
  rmSync(profile, { recursive: true, force: true });
  rmSync(work, { recursive: true, force: true });
}

check(consoleErrors.length === 0, 'no console error: ' + consoleErrors.join(' | '));
check(elsewhere.length === 0, 'no address but 127.0.0.1 was asked for: ' + elsewhere.join(' '));
if (failures.length) {
  console.error(failures.length + ' check(s) failed');
  process.exit(1);
}
console.log('all checks passed');

// The published page on a phone (360 x 740 CSS px, touch) in headless Chromium: the route verdict,
// the turnpoints' values and the legend as text of a readable size, a picture at full size on a
// tap, the order a deep link asks for the pictures in, addresses that name nothing held, a
// hostile title, and the picture with its legend within the window's height.
// Usage: node phone-page.test.mjs GLIDARA_CLI. Only 127.0.0.1 is ever contacted.
import { readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { guard, launch, programFolder, publish, serve, workFolder } from './site.mjs';

const [cli] = process.argv.slice(2);
if (!cli) {
  console.error('usage: node phone-page.test.mjs GLIDARA_CLI');
  process.exit(2);
}

const failures = [];
function check(condition, what) {
  if (!condition) {
    failures.push(what);
    console.error('FAILED: ' + what);
  }
}

const work = workFolder();
const home = programFolder(cli, work);
const site = join(work, 'site');
publish(cli, home, site);
const day = JSON.parse(readFileSync(join(site, 'day.json'), 'utf8'));
// A title that would end or comment out the page's script if the embedded data let it.
const hostile = '<!-- </script><script>window.hostile = 1;</script><script> -->';
const hostileSite = join(work, 'hostile');
publish(cli, home, hostileSite, ['--title', hostile]);

const server = await serve(site);
const hostileServer = await serve(hostileSite);
const origin = server.origin;
const browser = await launch();
const elsewhere = [];
const pageErrors = [];
const phoneSize = { width: 360, height: 740 };

async function newContext(viewport, phone = true) {
  return guard(await browser.newContext({ viewport, hasTouch: phone, isMobile: phone,
    deviceScaleFactor: phone ? 2 : 1 }), elsewhere);
}
async function newPage(context) {
  const page = await context.newPage();
  page.on('console', (message) => {
    if (message.type() === 'error') {
      pageErrors.push(page.url() + ': ' + message.text());
    }
  });
  page.on('pageerror', (error) => pageErrors.push(page.url() + ': ' + String(error)));
  page.on('dialog', (dialog) => {
    pageErrors.push('a dialog opened: ' + dialog.message());
    dialog.dismiss();
  });
  return page;
}
const pictureShown = (page) => page.waitForFunction(() => {
  const picture = document.getElementById('picture');
  return !document.getElementById('viewer').hidden && picture.complete &&
    picture.naturalWidth > 0;
});
const twoDigits = (hour) => String(hour).padStart(2, '0');
const held = (code, hour) => day.pictures.some((p) => p.param === code && p.hour === hour);
const routeValues = (code, hour) => {
  const texts = day.route.values[code] && day.route.values[code][String(hour)];
  return texts ? texts.map((t) => t || 'no forecast') : null;
};

// The texts of the page that are shown and smaller than 12 CSS px.
const smallTexts = (page) => page.evaluate(() => {
  const small = [];
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const element = node.parentElement;
    const box = element.getBoundingClientRect();
    const style = getComputedStyle(element);
    if (!node.textContent.trim() || box.width === 0 || box.height === 0 ||
        style.visibility === 'hidden') {
      continue;
    }
    if (parseFloat(style.fontSize) < 12) {
      small.push(element.tagName + ' ' + style.fontSize + ' "' + node.textContent.trim() + '"');
    }
  }
  for (const control of document.querySelectorAll('select, button, input')) {
    const box = control.getBoundingClientRect();
    if (box.width > 0 && parseFloat(getComputedStyle(control).fontSize) < 12) {
      small.push(control.tagName + ' ' + getComputedStyle(control).fontSize);
    }
  }
  return small;
});

try {
  check(day.route && day.route.turnpoints.length === 4, 'day.json holds the route in words');
  check(/ UTC([+-][0-9]{1,2}(:[0-9]{2})?)?$/.test(day.fetched),
    'the fetch time names its zone: ' + day.fetched);
  const phone = await newContext(phoneSize);

  // The verdict, the turnpoints' values and the legend as text, readable at 360 px.
  const page = await newPage(phone);
  await page.goto(origin + '/index.html#param=wfpm&hour=18');
  await pictureShown(page);
  const text = await page.evaluate(() => ({
    verdict: document.getElementById('verdict').textContent,
    threshold: document.getElementById('threshold').textContent,
    legend: document.getElementById('legend-text').textContent,
    rows: [...document.querySelectorAll('#turnpoints tbody tr')].map((row) =>
      [...row.cells].map((cell) => cell.textContent)),
    heading: document.getElementById('turnpoints-value').textContent,
    scrollWidth: document.documentElement.scrollWidth,
    width: window.innerWidth,
  }));
  check(text.verdict === day.route.verdict && text.verdict.length > 10,
    'the route verdict is text on the page: ' + text.verdict);
  check(text.threshold.includes(day.route.threshold),
    'the threshold is named: ' + text.threshold);
  const wfpm = day.parameters.find((p) => p.code === 'wfpm');
  check(text.legend.startsWith('Legend: ') && text.legend.includes(wfpm.unit),
    'the legend\'s range and unit are text: ' + text.legend);
  check(text.heading.includes(wfpm.unit), 'the table names the unit: ' + text.heading);
  check(JSON.stringify(text.rows.map((r) => r[0])) ===
    JSON.stringify(day.route.turnpoints.map((t) => t.label)), 'a row per turnpoint: ' +
    JSON.stringify(text.rows));
  check(JSON.stringify(text.rows.map((r) => r[2])) === JSON.stringify(routeValues('wfpm', 18)),
    'the table shows thermal strength at 18Z at each turnpoint: ' + JSON.stringify(text.rows));
  check(text.scrollWidth <= text.width, 'no sideways scrolling at 360 px: ' + text.scrollWidth);
  const small = await smallTexts(page);
  check(small.length === 0, 'every visible text is at least 12 px at 360 px: ' + small.join('; '));
  // The table follows the parameter and the hour chosen.
  await page.selectOption('#param', 'hft');
  await page.click('#next');
  const hour = Number(new URLSearchParams((await page.evaluate(() => location.hash)).slice(1))
    .get('hour'));
  const followed = await page.evaluate(() =>
    [...document.querySelectorAll('#turnpoints tbody tr')].map((row) => row.cells[2].textContent));
  check(routeValues('hft', hour) !== null &&
    JSON.stringify(followed) === JSON.stringify(routeValues('hft', hour)),
  'the table follows to BL top at ' + hour + 'Z: ' + JSON.stringify(followed));

  // A tap opens the picture at its own pixel size; Esc closes it, and Back closes the chart's.
  await page.tap('#picture');
  await page.waitForFunction(() => {
    const image = document.getElementById('full-picture');
    return !document.getElementById('full').hidden && image.complete && image.naturalWidth > 0;
  });
  const opened = await page.evaluate(() => {
    const image = document.getElementById('full-picture');
    return { natural: image.naturalWidth, shown: image.getBoundingClientRect().width,
      src: image.getAttribute('src'), hash: location.hash };
  });
  check(opened.natural === day.pictureWidth && Math.abs(opened.shown - opened.natural) < 1 &&
    opened.src.startsWith('hft-'), 'a tap shows the map at its own size: ' +
    JSON.stringify(opened));
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => document.getElementById('full').hidden);
  check(await page.evaluate(() => location.hash) === opened.hash, 'Esc closes it, the hour kept');
  await page.locator('#extras img').tap();
  await page.waitForFunction(() => !document.getElementById('full').hidden);
  check(await page.evaluate(() => document.getElementById('full-picture').getAttribute('src')) ===
    'route.png', 'a tap on the route chart shows it at full size');
  await page.goBack();
  await page.waitForFunction(() => document.getElementById('full').hidden);
  check(page.url().endsWith('/index.html' + opened.hash), 'Back closes it: ' + page.url());
  await page.close();

  // A deep link asks for its own picture before any other, and for the route chart after it.
  const fresh = await newContext(phoneSize);
  const linked = await newPage(fresh);
  const asked = [];
  linked.on('request', (request) => {
    if (request.url().endsWith('.png')) {
      asked.push(request.url().slice(origin.length + 1));
    }
  });
  await linked.goto(origin + '/index.html#param=hft&hour=15');
  await pictureShown(linked);
  await linked.waitForFunction(() => {
    const chart = document.querySelector('#extras img');
    return chart && chart.complete;
  });
  check(asked[0] === 'hft-15z.png', 'the linked picture is asked for first: ' + asked.join(' '));
  check(asked.indexOf('route.png') > asked.indexOf('hft-15z.png'),
    'the route chart after it: ' + asked.join(' '));
  await fresh.close();

  // Addresses that name nothing held show the nearest held picture and say so.
  for (const hash of ['#param=__proto__', '#param=constructor', '#param=%E0%A4%A&hour=18',
    '#param=wfpm&hour=-5', '#param=toString&hour=99', '#param=hft&hour=4']) {
    const odd = await newPage(phone);
    await odd.goto(origin + '/index.html' + hash);
    await pictureShown(odd);
    const now = await odd.evaluate(() => ({ hash: location.hash,
      notice: document.getElementById('notice').hidden ? null :
        document.getElementById('notice').textContent,
      src: document.getElementById('picture').getAttribute('src') }));
    const named = new URLSearchParams(now.hash.slice(1));
    const code = named.get('param');
    const hour = Number(named.get('hour'));
    check(/^#param=[a-z0-9]+&hour=[0-9]+$/.test(now.hash) && held(code, hour) &&
      now.src === code + '-' + twoDigits(hour) + 'z.png',
    hash + ' shows a held picture and the address names it: ' + JSON.stringify(now));
    check(now.notice && now.notice.includes('asked for') && now.notice.includes('instead'),
      hash + ' says what was asked for and what is shown: ' + now.notice);
    await odd.close();
  }
  const plain = await newPage(phone);
  await plain.goto(origin + '/index.html#param=hft&hour=15');
  await pictureShown(plain);
  check(await plain.evaluate(() => document.getElementById('notice').hidden),
    'an address of a held picture shows no such line');
  await plain.close();

  // The embedded data never ends the page's script.
  const titled = await newPage(phone);
  await titled.goto(hostileServer.origin + '/index.html');
  await pictureShown(titled);
  const title = await titled.evaluate(() => ({ h1: document.querySelector('h1').textContent,
    injected: window.hostile, viewer: !document.getElementById('viewer').hidden }));
  check(title.h1 === hostile && title.injected === undefined && title.viewer,
    'a hostile title is shown as text and the script runs: ' + JSON.stringify(title));
  await titled.close();
  await phone.close();

  // The picture shrinks so that it and its legend fit the window's height.
  for (const [size, isPhone] of [[{ width: 1600, height: 1000 }, false],
    [{ width: 740, height: 360 }, true]]) {
    const context = await newContext(size, isPhone);
    const wide = await newPage(context);
    await wide.goto(origin + '/index.html#param=wfpm&hour=18');
    await pictureShown(wide);
    await wide.waitForFunction(() => document.getElementById('legend').complete);
    const fit = await wide.evaluate(() => ({
      top: document.getElementById('picture').getBoundingClientRect().top,
      bottom: document.getElementById('legend').getBoundingClientRect().bottom,
      legend: document.getElementById('legend').getBoundingClientRect().height,
      height: window.innerHeight,
      scrollWidth: document.documentElement.scrollWidth,
      width: window.innerWidth,
    }));
    check(fit.legend > 0 && fit.bottom - fit.top <= fit.height && fit.scrollWidth <= fit.width,
      'at ' + size.width + 'x' + size.height + ' the picture and its legend fit the window: ' +
      JSON.stringify(fit));
    await context.close();
  }
} catch (error) {
  failures.push(String(error));
  console.error(error);
} finally {
  await browser.close();
  server.close();
  hostileServer.close();
  rmSync(work, { recursive: true, force: true });
}

check(pageErrors.length === 0, 'no script error: ' + pageErrors.join(' | '));
check(elsewhere.length === 0, 'no address but 127.0.0.1 was asked for: ' + elsewhere.join(' '));
if (failures.length) {
  console.error(failures.length + ' check(s) failed');
  process.exit(1);
}
console.log('all checks passed');

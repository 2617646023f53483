// Time to the first picture of the published page on a simulated phone link (1.6 Mbit/s down,
// 750 kbit/s up, 150 ms round trip, through the driver's network emulation), for a deep link
// (#param=hft&hour=15) and for the bare address, each the median of five fresh browser contexts
// (nothing cached). Prints each figure against its goal: a deep link's picture within 1.0 s.
// Usage: node bench/DeepLinkBench.mjs GLIDARA_CLI
import { rmSync } from 'node:fs';
import { join } from 'node:path';
// The browser test's helpers, with its pinned driver.
import { launch, programFolder, publish, serve, workFolder } from '../tests/web/site.mjs';

const [cli] = process.argv.slice(2);
if (!cli) {
  console.error('usage: node bench/DeepLinkBench.mjs GLIDARA_CLI');
  process.exit(2);
}

const kRuns = 5;
const kGoalMs = 1000;
const work = workFolder();
const site = join(work, 'site');
publish(cli, programFolder(cli, work), site);
const server = await serve(site);
const browser = await launch();

// From the start of the navigation to the end of the shown picture's response and to its paint.
async function firstPicture(address) {
  const context = await browser.newContext({ viewport: { width: 360, height: 740 },
    hasTouch: true, isMobile: true, deviceScaleFactor: 2 });
  const page = await context.newPage();
  const link = await context.newCDPSession(page);
  await link.send('Network.enable');
  await link.send('Network.emulateNetworkConditions', { offline: false, latency: 150,
    downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 });
  await page.goto(server.origin + address, { waitUntil: 'commit' });
  await page.waitForFunction(() => {
    const picture = document.getElementById('picture');
    return picture && picture.complete && picture.naturalWidth > 0;
  }, null, { timeout: 60000 });
  // The picture is marked for element timing: its own paint, whatever else the page paints.
  const ms = await page.evaluate(() => new Promise((done) => {
    const picture = document.getElementById('picture');
    const entry = performance.getEntriesByName(picture.src)[0];
    new PerformanceObserver((list) => {
      const painted = list.getEntries().filter((e) => e.identifier === 'picture').pop();
      if (painted) {
        done({ file: picture.getAttribute('src'), loaded: entry ? entry.responseEnd : NaN,
          painted: painted.renderTime || painted.loadTime });
      }
    }).observe({ type: 'element', buffered: true });
  }));
  await context.close();
  return ms;
}

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];
try {
  // A reader's browser is running already: its first start is not counted.
  await firstPicture('/index.html');
  for (const [what, address, goal] of [['deep link #param=hft&hour=15',
    '/index.html#param=hft&hour=15', kGoalMs], ['bare address', '/index.html', null]]) {
    const runs = [];
    for (let i = 0; i < kRuns; ++i) {
      runs.push(await firstPicture(address));
    }
    const loaded = Math.round(median(runs.map((r) => r.loaded)));
    const painted = Math.round(median(runs.map((r) => r.painted)));
    console.log(what + ': ' + runs[0].file + ' received after ' + loaded + ' ms, painted after ' +
      painted + ' ms (median of ' + kRuns + ')' +
      (goal ? '; goal <= ' + goal + ' ms: ' + (painted <= goal ? 'met' : 'NOT met') : ''));
  }
} finally {
  await browser.close();
  server.close();
  rmSync(work, { recursive: true, force: true });
}

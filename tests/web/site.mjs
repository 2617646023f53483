// What the browser test and the page's benchmark share: a program folder with the sample day
// and a task, a site published from it, a static server of the site on 127.0.0.1, and headless
// Chromium that can reach nothing else.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize, sep } from 'node:path';
import { chromium } from 'playwright-core';

export const browserPath = process.env.GLIDARA_CHROMIUM || '/usr/bin/chromium';
export const browserArgs = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic',
  '--no-first-run', '--disable-background-networking', '--disable-component-update',
  '--disable-sync', '--disable-dev-shm-usage',
  '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1'];

// A new program folder as a first start fills it, with the pilot's task on the sample map's
// turnpoints as "Edit Task" keeps it.
export function programFolder(cli, work) {
  const home = join(work, 'home');
  execFileSync(cli, ['account', '--home', home, '--user', 'demo', '--password-file', '-'],
    { input: 'demo\n', stdio: ['pipe', 'ignore', 'inherit'] });
  writeFileSync(join(home, 'Task.txt'), '1-5,3-3,7-3,1-1\r\n');
  return home;
}

// The sample day published into `site`; what publish printed.
export function publish(cli, home, site, options = []) {
  return JSON.parse(execFileSync(cli,
    ['publish', '--home', home, '--map', 'Mifflin', '--date', '260620', '--out', site, ...options],
    { encoding: 'utf8', stdio: ['ignore', 'pipe', 'inherit'] }));
}

export function workFolder() {
  return mkdtempSync(join(tmpdir(), 'glidara-web-'));
}

// A static server of the site's folder alone; resolves to its origin and a close function.
export async function serve(site) {
  const types = { '.html': 'text/html; charset=utf-8', '.css': 'text/css', '.png': 'image/png',
    '.js': 'text/javascript', '.json': 'application/json' };
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    const file = normalize(join(site, path === '/' ? 'index.html' : path));
    let body = null;
    if (file.startsWith(site + sep) && request.method === 'GET') {
      try {
        if (statSync(file).isFile()) {
          body = readFileSync(file);
        }
      } catch {
        body = null;
      }
    }
    if (!body) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream' });
    response.end(body);
  });
  await new Promise((ready) => server.listen(0, '127.0.0.1', ready));
  return { origin: 'http://127.0.0.1:' + server.address().port, close: () => server.close() };
}

// Headless Chromium; every request beyond 127.0.0.1 of its contexts is aborted and listed in
// `elsewhere`.
export async function launch() {
  return chromium.launch({ executablePath: browserPath, headless: true, args: browserArgs });
}

export async function guard(context, elsewhere) {
  await context.route('**/*', (route) => {
    const url = new URL(route.request().url());
    if (url.hostname === '127.0.0.1' || url.protocol === 'data:') {
      return route.continue();
    }
    elsewhere.push(url.href);
    return route.abort();
  });
  return context;
}

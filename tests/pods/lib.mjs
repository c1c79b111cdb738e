// What the browser tests share: finding chromium and the driver, free ports, a `brellix play`
// session read line by line, and phones (one chromium profile each, as separate phones are).
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import dgram from 'node:dgram';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';

export const Skip = 77;

// Chromium on PATH (or BRELLIX_CHROMIUM); null when there is none.
export function findChromium() {
  if (process.env.BRELLIX_CHROMIUM) return process.env.BRELLIX_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      try { fs.accessSync(candidate, fs.constants.X_OK); return candidate; } catch { /* next */ }
    }
  }
  return null;
}

// Chromium and the driver, or the exit that skips a browser test where chromium is not installed.
export function browserOrSkip() {
  const chromium = findChromium();
  if (!chromium) {
    console.log('chromium no está instalado: se omiten las pruebas en el navegador');
    process.exit(Skip);
  }
  return { chromium, playwright: loadPlaywright() };
}

export function loadPlaywright() {
  const modules = process.env.BRELLIX_NODE_MODULES;
  if (!modules || !fs.existsSync(path.join(modules, 'playwright-core'))) {
    console.error('playwright-core no está en ' + modules + ': ejecute scripts/install-deps');
    process.exit(1);
  }
  return createRequire(path.resolve(modules, 'index.js'))('playwright-core');
}

// Chromium without any of its own network traffic: this machine's network is closed.
export const ChromiumFlags = [
  '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync',
];

export function freeTcpPort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

export function freeUdpPort() {
  return new Promise((resolve, reject) => {
    const socket = dgram.createSocket('udp4');
    socket.once('error', reject);
    socket.bind(0, '127.0.0.1', () => {
      const { port } = socket.address();
      socket.close(() => resolve(port));
    });
  });
}

export const now = () => performance.timeOrigin + performance.now();
export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// `brellix play` with the phones' page on loopback; every stdout line is kept.
export async function startPlay(args) {
  const brellix = process.env.BRELLIX;
  const port = await freeUdpPort();
  const podsPort = await freeTcpPort();
  const child = spawn(brellix, ['play', '--port', String(port), '--pods-port', String(podsPort),
    '--pods-bind', '127.0.0.1', ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
  const session = { child, lines: [], stderr: '', exited: null, podsPort };
  let buffered = '';
  child.stdout.on('data', (chunk) => {
    buffered += chunk;
    let end;
    while ((end = buffered.indexOf('\n')) >= 0) {
      session.lines.push(buffered.slice(0, end));
      buffered = buffered.slice(end + 1);
    }
  });
  child.stderr.on('data', (chunk) => { session.stderr += chunk; });
  session.done = new Promise((resolve) => child.on('exit', (code, signal) => {
    session.exited = { code, signal };
    resolve(session.exited);
  }));
  session.waitFor = async (pattern, ms = 60000) => {
    const until = now() + ms;
    while (now() < until) {
      const line = session.lines.find((l) => pattern.test(l));
      if (line) return line;
      if (session.exited) break;
      await sleep(20);
    }
    throw new Error('brellix play no escribió ' + pattern + '\n' + session.lines.join('\n') +
                    '\n' + session.stderr);
  };
  const line = await session.waitFor(/^teléfonos: /, 15000);
  session.url = line.slice('teléfonos: '.length);
  return session;
}

export function stopPlay(session) {
  if (!session.exited) session.child.kill('SIGTERM');
}

// The recorded sequences of a session: module number, outcome, time (text and milliseconds)
// and the mark of the clock that timed it.
export function sequences(session) {
  const records = [];
  for (const line of session.lines) {
    const m = /^secuencia (\d+): módulo (\d+), ([^,]+), ([^ ]+)(?: \(([A-Z])\))?$/.exec(line);
    if (!m) continue;
    // "00:00.467": minutes, seconds and milliseconds.
    const t = /^(\d+):(\d+)\.(\d+)$/.exec(m[4]);
    records.push({ index: +m[1], module: +m[2], outcome: m[3], time: m[4], clock: m[5] || '',
                   ms: t ? (+t[1] * 60 + +t[2]) * 1000 + +t[3] : null });
  }
  return records;
}

// A phone: chromium with a profile of its own, phone-sized, with touch.
export async function openPhone(playwright, chromium, name) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'brellix-phone-' + name + '-'));
  const context = await playwright.chromium.launchPersistentContext(profile, {
    executablePath: chromium,
    headless: true,
    args: ChromiumFlags,
    viewport: { width: 390, height: 844 },
    deviceScaleFactor: 1,
    isMobile: true,
    hasTouch: true,
  });
  const page = context.pages()[0] || await context.newPage();
  return { name, context, page, profile };
}

export async function closePhone(phone) {
  await phone.context.close().catch(() => {});
  fs.rmSync(phone.profile, { recursive: true, force: true });
}

// What the page shows, from its DOM.
export function face(page) {
  return page.evaluate(() => {
    const d = document.body.dataset;
    return {
      state: d.state, armed: d.armed === '1', color: d.color, kind: d.kind || '',
      symbol: document.getElementById('symbol').textContent, module: +(d.module || 0),
      serial: +(d.serial || 0), reaction: d.reaction === undefined ? null : +d.reaction,
      connected: d.connected === '1', verdict: d.verdict || '', verdicts: +(d.verdicts || 0),
    };
  });
}

export function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  if (sorted.length === 0) return NaN;
  return sorted[Math.min(sorted.length - 1, Math.ceil(p / 100 * sorted.length) - 1)];
}

export function check(condition, what) {
  if (!condition) throw new Error('falló: ' + what);
  console.log('ok: ' + what);
}

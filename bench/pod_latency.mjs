// Phone pods over loopback: from the pointer event in the page to the hub's receipt of the touch
// report, and the phone's own reaction time against what this driver saw, over many taps.
//
//   BRELLIX_NODE_MODULES=build/pods-browser/node_modules \
//     node bench/pod_latency.mjs [taps=220] [hub=build/release/bench/pod_latency_hub]
//
// Two phones in headless chromium; the hub (pod_latency_hub) arms them in turn; the driver taps
// the armed one after a random 50-200 ms with a real touch. The pointer event's time is read by a
// listener of the driver's own in the page (performance.timeOrigin + event.timeStamp), the receipt
// is the hub's link-adapter stamp on CLOCK_MONOTONIC; both are put on one clock through this
// process's own reading of wall and monotonic time (about a millisecond of uncertainty).
import { spawn } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import {
  findChromium, loadPlaywright, openPhone, closePhone, face, sleep, now, percentile,
} from '../tests/pods/lib.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const wanted = +(process.argv[2] || 220);
const hubPath = process.argv[3] || path.join(here, '..', 'build', 'release', 'bench', 'pod_latency_hub');
const chromium = findChromium();
if (!chromium) {
  console.log('chromium no está instalado');
  process.exit(1);
}
const playwright = loadPlaywright();

const hub = spawn(hubPath, ['2'], { stdio: ['pipe', 'pipe', 'inherit'] });
const lines = [];
let buffered = '';
hub.stdout.on('data', (chunk) => {
  buffered += chunk;
  let end;
  while ((end = buffered.indexOf('\n')) >= 0) {
    lines.push(buffered.slice(0, end));
    buffered = buffered.slice(end + 1);
  }
});
while (!lines.some((l) => l.startsWith('teléfonos: '))) await sleep(10);
const url = lines.find((l) => l.startsWith('teléfonos: ')).slice('teléfonos: '.length);

const phones = [await openPhone(playwright, chromium, 'a'), await openPhone(playwright, chromium, 'b')];
for (const p of phones) {
  await p.page.goto(url);
  await p.page.evaluate(() => {
    window.pointerTimes = [];
    document.addEventListener('pointerdown', (e) => window.pointerTimes.push(performance.timeOrigin + e.timeStamp), { capture: true });
  });
}

const taps = [];
const seen = new Map();
while (taps.length < wanted) {
  for (const p of phones) {
    const f = await face(p.page);
    if (!f.armed) continue;
    const known = seen.get(p.name);
    if (!known || known.serial !== f.serial) {
      seen.set(p.name, { serial: f.serial, at: now(), delay: 50 + Math.random() * 150 });
    } else if (known.at !== Infinity && now() - known.at >= known.delay) {
      await p.page.touchscreen.tap(195, 422);
      taps.push({ phone: p, index: taps.filter((t) => t.phone === p).length, seenAt: known.at });
      known.at = Infinity;
    }
  }
  await sleep(1);
}
await sleep(300);

const offsetMs = now() - Number(process.hrtime.bigint()) / 1e6;  // wall minus monotonic, here
const pointer = new Map();
for (const p of phones) pointer.set(p, await p.page.evaluate(() => window.pointerTimes));
const receipts = lines.filter((l) => l.startsWith('recv ')).map((l) => l.split(' '));
const latencies = [];
const errors = [];
taps.forEach((tap, i) => {
  const at = pointer.get(tap.phone)[tap.index];
  const receipt = receipts[i];
  if (at === undefined || !receipt) return;
  latencies.push(Number(receipt[3]) / 1e6 - (at - offsetMs));
  const reactionMs = Number((BigInt(receipt[2]) >> 13n) & 0xFFFFFFFFn) / 1000;
  errors.push(Math.abs(reactionMs - (at - tap.seenAt)));
});
console.log(`${taps.length} toques, ${receipts.length} recibidos por la central`);
console.log(`evento del puntero -> recepción en la central: mediana ${percentile(latencies, 50).toFixed(2)} ms, p99 ${percentile(latencies, 99).toFixed(2)} ms, máximo ${Math.max(...latencies).toFixed(2)} ms`);
console.log(`reloj del teléfono frente a este observador (|error|): mediana ${percentile(errors, 50).toFixed(2)} ms, p99 ${percentile(errors, 99).toFixed(2)} ms`);
hub.stdin.end();
for (const p of phones) await closePhone(p);

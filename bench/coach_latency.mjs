// The coach's console over loopback, against `brellix play --coach-starts` with four virtual
// modules and a console of this driver's own (Node's WebSocket):
// - start → lighting: from sending "start" to the hub's line that the game began, printed in the
//   frame whose ComenzarJuego lit and sent the first target (Colores lights at once);
// - trial → console: from the hub's line of a trial to the console's receipt of the same trial;
//   both reach this process, the first through a pipe (well under a millisecond), so this is
//   the console's path less the pipe's.
// Then `play --timing` alone and with a console watching, the same seed, for the timing lines.
//
//   node --experimental-websocket bench/coach_latency.mjs [games=30] [brellix=build/release/src/app/brellix]
import { spawn } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { freeTcpPort, freeUdpPort, sleep, percentile } from '../tests/pods/lib.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const games = +(process.argv[2] || 30);
const brellix = process.argv[3] || path.join(here, '..', 'build', 'release', 'src', 'app', 'brellix');
const now = () => Number(process.hrtime.bigint()) / 1e6;  // ms

if (typeof WebSocket !== 'function') {
  console.error('ejecute con node --experimental-websocket');
  process.exit(2);
}

async function play(args) {
  const port = await freeUdpPort();
  const podsPort = await freeTcpPort();
  const child = spawn(brellix, ['play', '--port', String(port), '--pods-port', String(podsPort),
    '--pods-bind', '127.0.0.1', '--modules', '4', '--seed', '5', ...args],
  { stdio: ['ignore', 'pipe', 'inherit'] });
  const run = { child, lines: [], waiters: [] };
  let buffered = '';
  child.stdout.on('data', (chunk) => {
    const at = now();
    buffered += chunk;
    let end;
    while ((end = buffered.indexOf('\n')) >= 0) {
      const line = buffered.slice(0, end);
      buffered = buffered.slice(end + 1);
      run.lines.push({ line, at });
      for (const w of run.waiters.splice(0)) w();
    }
  });
  run.exited = new Promise((resolve) => child.on('exit', resolve));
  run.waitFor = async (pattern, from = 0) => {
    for (;;) {
      const found = run.lines.slice(from).find((l) => pattern.test(l.line));
      if (found) return found;
      await new Promise((resolve) => { run.waiters.push(resolve); setTimeout(resolve, 200); });
    }
  };
  return run;
}

function openConsole(url) {
  const [, host, token] = /^http:\/\/([^/]+)\/e#k=([0-9a-f]{32})$/.exec(url);
  const ws = new WebSocket(`ws://${host}/e/ws?k=${token}`, 'brellix-coach');
  const console = { ws, trials: new Map(), state: null };  // "game:i" → receipt time
  ws.onmessage = (event) => {
    const at = now();
    const message = JSON.parse(event.data);
    if (message.t === 'trials')
      for (const t of message.list) console.trials.set(message.game + ':' + t.i, at);
    if (message.t === 'state') console.state = message;
  };
  console.opened = new Promise((resolve) => { ws.onopen = resolve; });
  return console;
}

const line = (ms) => `p50 ${percentile(ms, 50).toFixed(1)} ms, p99 ${percentile(ms, 99).toFixed(1)} ms, ` +
  `máximo ${Math.max(...ms).toFixed(1)} ms (${ms.length})`;

// 1. Latencies.
const hub = await play(['--coach-starts', '--coach-wait', '60', '--coach-linger', '600']);
const address = (await hub.waitFor(/^consola: /)).line.slice('consola: '.length);
await hub.waitFor(/^esperando a la consola del entrenador/);
const coach = openConsole(address);
await coach.opened;
while (!coach.state) await sleep(5);
const toLighting = [];
const toConsole = [];
for (let game = 1; game <= games; ++game) {
  const from = hub.lines.length;
  const sentAt = now();
  coach.ws.send(JSON.stringify({ t: 'start', drill: 'colores',
    settings: { byCount: true, count: 4, timeout: 2, between: 0 } }));
  const started = await hub.waitFor(/^juego Colores con 4 módulos, empezado desde la consola$/, from);
  toLighting.push(started.at - sentAt);
  await hub.waitFor(/^total: /, from);
  const gameId = coach.state && coach.state.game ? coach.state.game.id : game;
  await sleep(300);  // the last trial on its way
  for (const l of hub.lines.slice(from)) {
    const m = /^secuencia (\d+): /.exec(l.line);
    const seen = m && coach.trials.get(gameId + ':' + m[1]);
    if (seen) toConsole.push(seen - l.at);
  }
}
coach.ws.close();
hub.child.kill('SIGTERM');
await hub.exited;
console.log('consola «empezar» → el cuadro que enciende el primer objetivo: ' + line(toLighting));
console.log('ensayo juzgado → consola (menos la tubería de la línea de la central): ' + line(toConsole));

// 2. `play --timing`, alone and watched.
async function timing(watched) {
  const run = await play(['--timing', '--count', '60', '--timeout', '2', '--between', '0',
    ...(watched ? ['--coach'] : [])]);
  let watcher = null;
  if (watched) {
    watcher = openConsole((await run.waitFor(/^consola: /)).line.slice('consola: '.length));
    await watcher.opened;
  }
  await run.exited;
  if (watcher) watcher.ws.close();
  return run.lines.map((l) => l.line).filter((l) => /^(tiempos|reloj|coste|exactitud|error|M |C |F )/.test(l) ||
    /ms/.test(l) && !/^secuencia/.test(l));
}
console.log('play --timing, sin consola:');
for (const l of await timing(false)) console.log('  ' + l);
console.log('play --timing, con una consola mirando:');
for (const l of await timing(true)) console.log('  ' + l);

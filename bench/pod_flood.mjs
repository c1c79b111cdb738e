// The phones' server under a flood from the network: held CONNECTs, idle sockets and clients
// that send their headers a byte at a time, all at once and coming back as soon as they are
// closed. While it lasts, a new phone (headless chromium) loads the page and joins the hub of a
// `brellix play` game, which then plays beside two virtual modules; the figures are the time
// from the page's address to the hub's welcome, and the virtual modules' recorded times against
// a run without the flood.
//
//   BRELLIX=build/release/src/app/brellix BRELLIX_NODE_MODULES=build/pods-browser/node_modules \
//     node bench/pod_flood.mjs [spread]
//
// The attackers come from their own loopback addresses (127.0.0.2 for the CONNECTs, .3 for the
// idle sockets, .4 for the slow headers); with `spread` each attacker has an address of its own
// (127.0.1.x to 127.0.2.x), as a crowd of machines would.
import net from 'node:net';
import {
  findChromium, loadPlaywright, startPlay, stopPlay, sequences, openPhone, closePhone, face,
  sleep, now, percentile,
} from '../tests/pods/lib.mjs';

const spread = process.argv[2] === 'spread';
const chromium = findChromium();
if (!chromium) {
  console.log('chromium no está instalado');
  process.exit(1);
}
const playwright = loadPlaywright();

// One attacker: connects from `from`, does `act` with its socket, and comes back 20 ms after it
// is closed, until `stop`.
function attacker(port, from, act, state) {
  const go = () => {
    if (state.stop) return;
    const socket = net.connect({ port, host: '127.0.0.1', localAddress: from });
    state.sockets.add(socket);
    let timer = null;
    socket.on('error', () => {});
    socket.on('connect', () => { ++state.connects; timer = act(socket); });
    socket.on('close', () => {
      if (timer) clearInterval(timer);
      state.sockets.delete(socket);
      setTimeout(go, 20);
    });
  };
  go();
}

function flood(port) {
  const state = { stop: false, sockets: new Set(), connects: 0 };
  let n = 0;
  const address = (base) => (spread ? `127.0.${1 + (n >> 8)}.${n++ & 255 || 1}` : base);
  for (let i = 0; i < 70; ++i) {
    attacker(port, address('127.0.0.2'), (s) => {
      s.write('CONNECT example.org:443 HTTP/1.1\r\nHost: example.org:443\r\n');
      return null;
    }, state);
  }
  for (let i = 0; i < 100; ++i) attacker(port, address('127.0.0.3'), () => null, state);
  for (let i = 0; i < 80; ++i) {
    attacker(port, address('127.0.0.4'), (s) => {
      s.write('GET / HTTP/1.1\r\n');
      return setInterval(() => s.write('X'), 500);
    }, state);
  }
  return state;
}

async function run(withFlood) {
  const session = await startPlay(['--mode', 'colores', '--modules', '3', '--simulate', '2',
    '--count', '30', '--between', '0', '--timeout', '2', '--wait', '60']);
  const attack = withFlood ? flood(session.podsPort) : null;
  if (attack) await sleep(3000);  // at full strength
  const phone = await openPhone(playwright, chromium, withFlood ? 'flood' : 'quiet');
  let joined = null;
  try {
    const start = now();
    await phone.page.goto(session.url, { timeout: 30000 }).catch(() => {});
    for (let i = 0; i < 3000 && !joined; ++i) {
      const f = await face(phone.page).catch(() => null);
      if (f && f.connected && f.module > 0) joined = now() - start;
      else await sleep(10);
    }
    await session.done;
  } finally {
    if (attack) {
      attack.stop = true;
      for (const s of attack.sockets) s.destroy();
    }
    await closePhone(phone);
    stopPlay(session);
  }
  // The phone is never touched: what is "Correcto" was touched by a virtual module's player.
  const virtual = sequences(session).filter((s) => s.ms !== null && s.outcome === 'Correcto')
    .map((s) => s.ms);
  return { joined, virtual, connects: attack ? attack.connects : 0,
           recorded: sequences(session).length };
}

const quiet = await run(false);
const flooded = await run(true);
const show = (r) => `p50 ${percentile(r.virtual, 50)} ms, p95 ${percentile(r.virtual, 95)} ms ` +
                    `de ${r.virtual.length} aciertos virtuales, ${r.recorded} secuencias`;
console.log(`sin ataque: el teléfono se une en ${quiet.joined?.toFixed(0)} ms; ${show(quiet)}`);
console.log(`con ataque (${spread ? '250 direcciones' : '3 direcciones'}, ` +
            `${flooded.connects} conexiones del ataque): el teléfono se une en ` +
            `${flooded.joined === null ? 'nunca (30 s)' : flooded.joined.toFixed(0) + ' ms'}; ` +
            show(flooded));
process.exit(flooded.joined !== null && flooded.joined < 5000 ? 0 : 1);

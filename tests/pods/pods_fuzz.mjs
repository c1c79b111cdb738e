// The phones' endpoint under attack while a game runs against virtual modules: garbage, odd
// requests, floods of connections, and WebSockets sending random, oversize, binary, unmasked
// and badly encoded frames or too many messages. The hub must keep running, record every
// sequence, and still welcome a well-behaved page afterwards.
import crypto from 'node:crypto';
import net from 'node:net';
import { startPlay, stopPlay, sequences, check, sleep } from './lib.mjs';

const random = (n) => crypto.randomBytes(n);
const pick = (n) => crypto.randomInt(n);

function connect(port) {
  return new Promise((resolve) => {
    const socket = net.connect(port, '127.0.0.1');
    socket.on('error', () => {});
    socket.once('connect', () => resolve(socket));
    socket.once('close', () => resolve(socket));
  });
}

// A client frame as RFC 6455 shapes it (masked unless told otherwise).
function frame(opcode, payload, { fin = true, masked = true } = {}) {
  const length = payload.length;
  const head = [(fin ? 0x80 : 0) | opcode];
  const mask = masked ? 0x80 : 0;
  if (length < 126) head.push(mask | length);
  else if (length < 65536) head.push(mask | 126, length >> 8, length & 255);
  else head.push(mask | 127, 0, 0, 0, 0, (length >>> 24) & 255, (length >> 16) & 255, (length >> 8) & 255, length & 255);
  if (!masked) return Buffer.concat([Buffer.from(head), payload]);
  const key = random(4);
  const body = Buffer.from(payload.map((b, i) => b ^ key[i % 4]));
  return Buffer.concat([Buffer.from(head), key, body]);
}

// A WebSocket on the pods endpoint after a real handshake; collects what the server sends.
async function upgrade(port, token, protocol = 'brellix-pod', origin = '') {
  const socket = await connect(port);
  const received = [];
  socket.on('data', (chunk) => received.push(chunk));
  socket.write(`GET /ws?k=${token} HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\nUpgrade: websocket\r\n` +
               `Connection: Upgrade\r\nSec-WebSocket-Key: ${random(16).toString('base64')}\r\n` +
               `Sec-WebSocket-Version: 13\r\nSec-WebSocket-Protocol: ${protocol}\r\n` +
               (origin ? `Origin: ${origin}\r\n` : '') + '\r\n');
  const text = () => Buffer.concat(received).toString('latin1');
  // The answer's head, however long a loaded machine takes (a refused socket may just close).
  for (let i = 0; i < 400 && !text().includes('\r\n\r\n') && !socket.destroyed; ++i) await sleep(5);
  return { socket, text, upgraded: () => text().startsWith('HTTP/1.1 101') };
}

const text = (object) => Buffer.from(JSON.stringify(object));

const session = await startPlay(['--mode', 'colores', '--modules', '4', '--simulate', '4',
  '--count', '60', '--between', '0', '--timeout', '1', '--wait', '30']);
const port = session.podsPort;
const token = new URL(session.url).searchParams.get('k');
const sockets = [];
try {
  await session.waitFor(/^juego /, 60000);

  // Garbage and odd HTTP.
  for (let i = 0; i < 150; ++i) {
    const s = await connect(port);
    const kind = pick(5);
    if (kind === 0) s.write(random(1 + pick(4000)));
    else if (kind === 1) s.write(`GET /${'a'.repeat(pick(9000))} HTTP/1.1\r\nHost: x\r\n\r\n`);
    else if (kind === 2) s.write(`GET /../../etc/passwd?k=${token}%00 HTTP/1.1\r\nHost: x\r\n\r\n`);
    else if (kind === 3) s.write(`GET /?k=${token} HTTP/1.1\r\nX: ${'b'.repeat(20000)}\r\n\r\n`);
    else s.write('POST /ws HTTP/1.1\r\nContent-Length: 99999999\r\n\r\n' + random(2000).toString('latin1'));
    sockets.push(s);
  }
  // A flood of idle connections, far beyond what the server holds at once.
  for (let i = 0; i < 300; ++i) sockets.push(await connect(port));
  await sleep(300);
  for (const s of sockets.splice(0)) s.destroy();

  // WebSockets that misbehave once upgraded.
  const attacks = [
    (ws) => ws.socket.write(random(64)),
    (ws) => ws.socket.write(frame(1, Buffer.alloc(1 << 20, 0x61))),
    (ws) => ws.socket.write(frame(2, text({ t: 'hello', id: '' }))),
    (ws) => ws.socket.write(frame(1, Buffer.from([0xc3, 0x28, 0xa0, 0xa1]))),
    (ws) => ws.socket.write(frame(1, text({ t: 'hello', id: '' }), { masked: false })),
    (ws) => { for (let i = 0; i < 30; ++i) ws.socket.write(frame(1, Buffer.alloc(200, 0x20), { fin: false })); },
    (ws) => ws.socket.write(frame(1, text({ t: 'hello', id: '../../../root' }))),
    (ws) => { ws.socket.write(frame(1, text({ t: 'hello', id: '' }))); for (let i = 0; i < 500; ++i) ws.socket.write(frame(1, text({ t: 'touch', us: 1, res: 1 }))); },
    (ws) => ws.socket.write(frame(pick(16), random(pick(300)), { fin: pick(2) === 0 })),
  ];
  let upgradedCount = 0;
  for (let round = 0; round < 4; ++round) {
    for (const attack of attacks) {
      const ws = await upgrade(port, token);
      if (ws.upgraded()) ++upgradedCount;
      attack(ws);
      sockets.push(ws.socket);
    }
    await sleep(100);
    for (const s of sockets.splice(0)) s.destroy();
  }
  check(upgradedCount === attacks.length * 4, 'los WebSockets con la clave se abren para atacarlos');
  await sleep(500);  // the server hears the attackers leave
  // Silent WebSockets fill the places and are closed when they do not say hello.
  const silent = [];
  for (let i = 0; i < 24; ++i) silent.push(await upgrade(port, token));
  const silentOpen = silent.filter((ws) => ws.upgraded()).length;
  check(silentOpen === 20 && /^HTTP\/1\.[01] 503/.test(silent[23].text()),
        `24 WebSockets callados: ${silentOpen} abiertos, los demás 503`);
  await sleep(7000);
  check(silent.filter((ws) => ws.socket.destroyed || ws.socket.readyState !== 'open').length >= silentOpen,
        'y los callados se cierran a los 5 s');
  for (const ws of silent) ws.socket.destroy();
  await sleep(500);
  // Forty pages saying hello at once: sixteen become pods, the rest are told there is no room.
  const crowd = [];
  for (let i = 0; i < 40; ++i) {
    const ws = await upgrade(port, token);
    if (ws.upgraded()) ws.socket.write(frame(1, text({ t: 'hello', id: '' })));
    crowd.push(ws);
  }
  await sleep(1500);
  const welcomed = crowd.filter((ws) => ws.text().includes('"welcome"')).length;
  const turned = crowd.filter((ws) => !ws.upgraded() || ws.text().includes('Ya hay 16')).length;
  check(welcomed === 16 && turned === 24,
        `de 40 páginas a la vez, ${welcomed} son teléfonos y ${turned} oyen que no hay sitio`);
  for (const ws of crowd) ws.socket.destroy();
  await sleep(200);
  for (const s of sockets.splice(0)) s.destroy();

  // Wrong protocols and tokens are refused with 403.
  const wrongToken = await upgrade(port, 'f'.repeat(32));
  const wrongProtocol = await upgrade(port, token, 'chat');
  const otherSite = await upgrade(port, token, 'brellix-pod', 'http://ejemplo.invalid');
  const ownPage = await upgrade(port, token, 'brellix-pod', `http://127.0.0.1:${port}`);
  const refused = (ws) => /^HTTP\/1\.[01] 403/.test(ws.text());
  check(refused(wrongToken) && refused(wrongProtocol) && refused(otherSite) && ownPage.upgraded(),
        'otra clave, otro protocolo u otra página de origen: 403, sin WebSocket');
  for (const ws of [wrongToken, wrongProtocol, otherSite, ownPage]) ws.socket.destroy();

  // Still serving: a well-behaved page is welcomed.
  await sleep(300);
  const good = await upgrade(port, token);
  good.socket.write(frame(1, text({ t: 'hello', id: '' })));
  for (let i = 0; i < 600 && !good.text().includes('"welcome"'); ++i) await sleep(5);
  check(good.text().includes('"welcome"'), 'después, una página correcta es bienvenida');
  good.socket.destroy();

  await session.done;
  check(session.exited.code === 0, 'la central siguió hasta el final y terminó bien\n' + session.stderr);
  check(!session.stderr.includes(token), 'la clave no aparece en el registro');
  check(sequences(session).length === 60 && session.lines.some((l) => l.startsWith('total: 60 secuencias')),
        'los 60 encendidos del juego quedan registrados');
} finally {
  for (const s of sockets) s.destroy();
  stopPlay(session);
}

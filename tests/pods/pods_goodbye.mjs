// The phone's page tells the truth about its connection: its dot is green only while the page is
// connected, and when the hub closes (here, `brellix play` ending its game) the page hears the
// hub's goodbye, says so, and stops trying to reconnect.
import {
  Skip, findChromium, loadPlaywright, startPlay, stopPlay, openPhone, closePhone, face, check,
  sleep,
} from './lib.mjs';

const chromium = findChromium();
if (!chromium) {
  console.log('chromium no está instalado: se omite la prueba en el navegador');
  process.exit(Skip);
}
const playwright = loadPlaywright();
const session = await startPlay(['--mode', 'colores', '--modules', '2', '--simulate', '1',
  '--count', '3', '--between', '0', '--timeout', '1', '--wait', '30']);
const phone = await openPhone(playwright, chromium, 'adios');
const dot = () => phone.page.evaluate(() => getComputedStyle(document.getElementById('dot')).backgroundColor);
try {
  // Every WebSocket the page opens is counted.
  await phone.page.addInitScript(() => {
    window.socketsOpened = 0;
    const Native = window.WebSocket;
    window.WebSocket = function (...args) { ++window.socketsOpened; return new Native(...args); };
    window.WebSocket.prototype = Native.prototype;
    Object.assign(window.WebSocket, { OPEN: Native.OPEN, CLOSED: Native.CLOSED });
  });
  await phone.page.goto(session.url);
  // The page and its dot read in one step: a message between two reads (the bridge's link to
  // the hub coming up after the socket opens) would otherwise be taken for a wrong dot. Waited
  // for, as the stylesheet may come in after the socket opens.
  const connectedDot = () => phone.page.evaluate(() => ({
    connected: document.body.dataset.connected === '1',
    dot: getComputedStyle(document.getElementById('dot')).backgroundColor,
  }));
  const green = 'rgb(67, 160, 71)';
  let seen = null;
  for (let i = 0; i < 500 && !(seen && seen.connected && seen.dot === green); ++i) {
    seen = await connectedDot();
    await sleep(10);
  }
  check(seen.connected && seen.dot === green, 'conectado, el punto está verde: ' + seen.dot);

  await session.done;
  check(session.exited.code === 0, 'la central terminó su juego\n' + session.stderr);
  for (let i = 0; i < 300 && (await face(phone.page)).connected; ++i) await sleep(10);
  const status = await phone.page.evaluate(() => document.getElementById('status').textContent);
  check(!(await face(phone.page)).connected && (await dot()) === 'rgb(229, 57, 53)',
        'sin conexión, el punto está rojo');
  check(status.startsWith('La central se cerró'), 'la página dice que la central se cerró: ' + status);
  const opened = await phone.page.evaluate(() => window.socketsOpened);
  await sleep(3000);
  check((await phone.page.evaluate(() => window.socketsOpened)) === opened,
        'y deja de intentar conectarse');
} finally {
  await closePhone(phone);
  stopPlay(session);
}

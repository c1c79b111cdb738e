// The "Añadir teléfono" panel as the program draws it in a real (headless) window: its QR code,
// read back from the picture by zbar, is the page's address with this screen's token, and that
// address opens the page while the screen is open.
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { freeTcpPort, freeUdpPort, check, sleep, now } from './lib.mjs';

const home = fs.mkdtempSync(path.join(os.tmpdir(), 'brellix-panel-'));
const picture = path.join(home, 'panel.png');
const podsPort = await freeTcpPort();
// The button sits at (592, 48) of the 720 × 1280 layout: (370, 30) in a 450 × 800 window.
const child = spawn(process.env.BRELLIX, ['--headless', '--window', '450x800', '--screen', 'Central',
  '--port', String(await freeUdpPort()), '--pods-port', String(podsPort), '--pods-bind', '127.0.0.1',
  '--simulate', '0', '--settings', path.join(home, 'ajustes.json'), '--frames', '1200',
  '--click', '370,30@10', '--capture', picture + '@20'],
{ env: { ...process.env, HOME: home }, stdio: ['ignore', 'ignore', 'pipe'] });
let log = '';
child.stderr.on('data', (chunk) => { log += chunk; });
try {
  const until = now() + 20000;
  while (!fs.existsSync(picture) && now() < until) await sleep(50);
  await sleep(200);  // written whole
  check(fs.existsSync(picture), 'la ventana guarda el panel\n' + log);
  const read = execFileSync('zbarimg', ['--quiet', '--raw', picture],
  { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }).trim();
  const token = new RegExp(`^http://127\\.0\\.0\\.1:${podsPort}/\\?k=([0-9a-f]{32})$`).exec(read);
  check(token, 'el código QR dibujado se lee y es la dirección con su clave: ' + read.replace(/k=.*/, 'k=…'));
  check((await fetch(read)).status === 200, 'esa dirección abre la página');
  check(!log.includes(token[1]), 'la clave no aparece en el registro');
} finally {
  child.kill('SIGTERM');
  fs.rmSync(home, { recursive: true, force: true });
}

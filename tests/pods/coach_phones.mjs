// One session, three kinds of module and two views: four virtual modules and two phones as pods
// play a Colores game that the coach's console (a third phone) starts, while the hub draws its
// own game view. The console lists every trial as the hub judged it, the phones' touches timed by
// their own clock (mark T), and the hub's picture of the game is drawn.
import fs from 'node:fs';
import path from 'node:path';
import {
  browserOrSkip, startPlay, sequences, openPhone, closePhone, face, check,
  sleep, now,
} from './lib.mjs';

const { chromium, playwright } = browserOrSkip();
const out = process.env.BRELLIX_TEST_OUT || fs.mkdtempSync('/tmp/brellix-coach-phones-');
fs.mkdirSync(out, { recursive: true });
const guard = setTimeout(() => { console.error('la prueba no terminó a tiempo'); process.exit(1); },
                         240000);

// A face lit for a target, not the dark rest colour the others show (as a person tells them).
function looksLit(color) {
  const m = /^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/.exec(color || '');
  return m !== null && Math.max(...m.slice(1).map((h) => parseInt(h, 16))) >= 102;
}

async function until(what, condition, ms = 60000) {
  const end = now() + ms;
  while (now() < end) {
    if (await condition()) return;
    await sleep(50);
  }
  throw new Error('no llegó: ' + what);
}

// Enough lightings that the phones, two modules of six, are almost surely lit a few times.
const Lightings = 20;
const hubPicture = path.join(out, 'consola-con-telefonos-central.png');
fs.rmSync(hubPicture, { force: true });
const session = await startPlay(['--coach-starts', '--modules', '6', '--simulate', '4',
  '--seed', '3', '--coach-wait', '120', '--coach-linger', '3', '--wait', '60',
  '--game-picture', hubPicture]);
const phones = [];
try {
  const address = (await session.waitFor(/^consola: /)).slice('consola: '.length);
  for (const name of ['a', 'b']) {
    const phone = await openPhone(playwright, chromium, name);
    await phone.page.goto(session.url);
    phones.push(phone);
  }
  await session.waitFor(/^esperando a la consola del entrenador/, 90000);
  check(true, 'la central empareja 4 módulos virtuales y 2 teléfonos');

  const coach = await openPhone(playwright, chromium, 'consola');
  phones.push(coach);
  await coach.page.goto(address);
  await until('el tablero de 6', async () => (await coach.page.$$('#board .tile')).length === 6);
  await coach.page.selectOption('#drill', 'colores');
  await coach.page.selectOption('#end', 'count');
  await coach.page.fill('#count', String(Lightings));
  await coach.page.fill('#timeout', '2');
  await coach.page.fill('#between', '0');
  await coach.page.click('#start');
  await session.waitFor(/^juego Colores con 6 módulos, empezado desde la consola$/);

  // The phones' athlete taps a lit phone after a short while; the virtual modules play alone.
  // In Colores every module is armed at each lighting (a touch on any other is a wrong one), so
  // the athlete goes by the light: only the phone lit in a bright colour is the target.
  const served = new Map();
  const phoneModules = new Set();
  while (!session.lines.some((l) => l.startsWith('total: '))) {
    for (const phone of phones.slice(0, 2)) {
      const f = await face(phone.page).catch(() => null);
      if (f && f.module > 0) phoneModules.add(f.module);
      if (!f || !f.armed || !looksLit(f.color) || served.get(phone.name) === f.serial) continue;
      served.set(phone.name, f.serial);
      await sleep(150 + Math.random() * 150);
      await phone.page.touchscreen.tap(195, 422);
    }
    await sleep(20);
  }
  const recorded = sequences(session);
  await until('todos los ensayos en la consola', async () =>
    (await coach.page.$$('#trials li')).length === recorded.length, 10000);
  const shown = await coach.page.$$eval('#trials li', (items) => items.map((li) => li.textContent));
  check(recorded.length === Lightings && recorded.every((r, i) =>
          shown[i].startsWith('Módulo ' + r.module + ': ' + r.outcome) &&
          (r.time === '-' || shown[i].includes(r.time + ' (' + r.clock + ', '))),
        `la consola lista los ${recorded.length} ensayos como la central los juzgó`);
  const onPhones = recorded.filter((r) => phoneModules.has(r.module));
  check(phoneModules.size === 2 && onPhones.every((r) => r.outcome === 'Correcto'),
        `los ${onPhones.length} ensayos de los teléfonos ${[...phoneModules].join(' y ')} son correctos`);
  const phoneTimed = recorded.filter((r) => r.clock === 'T');
  check(phoneTimed.length >= 1 && shown.some((t) => /\(T, ±/.test(t)),
        `${phoneTimed.length} toques de los teléfonos, con su propio reloj (T) y su cota en la consola`);
  await until('la imagen de la central', async () => fs.existsSync(hubPicture) && fs.statSync(hubPicture).size > 0, 10000);
  check(true, 'la central dibuja su propia vista del mismo juego');
  const exited = await session.done;
  check(exited.code === 0, 'la sesión termina bien');
} catch (error) {
  console.error(session.lines.slice(-20).join('\n') + '\n' + session.stderr.slice(-2000));
  throw error;
} finally {
  clearTimeout(guard);
  for (const phone of phones) await closePhone(phone);
  if (!session.exited) session.child.kill('SIGTERM');
}

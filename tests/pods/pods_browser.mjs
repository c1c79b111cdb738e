// Four phones in headless chromium join `brellix play` beside four virtual modules, get paired,
// and tap when lit with real touch events; one page is closed while lit and opened again. Then
// letters and numbers on two phones, and a wrong token refused.
import fs from 'node:fs';
import path from 'node:path';
import {
  browserOrSkip, startPlay, stopPlay, sequences, openPhone, closePhone,
  face, check, sleep, now, percentile,
} from './lib.mjs';

const { chromium, playwright } = browserOrSkip();
const out = process.env.BRELLIX_TEST_OUT || fs.mkdtempSync('/tmp/brellix-pods-');
fs.mkdirSync(out, { recursive: true });

const phones = [];
const sessions = [];
const guard = setTimeout(() => { console.error('la prueba no terminó a tiempo'); process.exit(1); },
                         280000);

// Taps, as a person does, the phone that stands out: in colours the one lit in a colour none
// of the other phones shows, in letters and numbers the greatest. Returns the tap's records.
// `onTap` may return 'skip': that lighting is not tapped (its page was replaced).
async function playAlong(session, list, { until, onTap = async () => {} }) {
  const taps = [];
  const seen = new Map();  // phone -> [serial, first seen at, planned delay]
  while (!session.exited && !until()) {
    const faces = await Promise.all(list.map((p) => face(p.page).catch(() => null)));
    const armed = faces.map((f, i) => ({ f, p: list[i] })).filter((x) => x.f && x.f.armed);
    let target = null;
    if (armed.length > 0 && armed[0].f.kind === 'color') {
      const counts = new Map();
      for (const x of faces.filter(Boolean)) counts.set(x.color, (counts.get(x.color) || 0) + 1);
      const odd = armed.filter((x) => counts.get(x.f.color) === 1 && x.f.color !== '#000000');
      if (odd.length === 1 && faces.filter(Boolean).length >= 3) target = odd[0];
    } else if (armed.length > 0 && armed.length === list.length) {
      const value = (x) => (x.f.kind === 'number' ? +x.f.symbol : x.f.symbol.charCodeAt(0));
      target = armed.reduce((best, x) => (value(x) > value(best) ? x : best));
    }
    if (target) {
      const key = target.p.name;
      const known = seen.get(key);
      if (!known || known[0] !== target.f.serial) {
        seen.set(key, [target.f.serial, now(), 120 + Math.random() * 250]);
      } else if (now() - known[1] >= known[2]) {
        const replaced = await onTap(target);
        if (replaced === 'skip') {
          seen.delete(key);  // a new page counts its armings from 1 again
          continue;
        }
        if (replaced) {
          // A person sees the face light again and reacts to it.
          known[1] = now();
          await sleep(known[2]);
        }
        const verdictsBefore = (await face(target.p.page)).verdicts;
        const tapAt = now();
        await target.p.page.touchscreen.tap(195, 422);
        // The hub's verdict comes back over the link and the bridge.
        let after = await face(target.p.page);
        for (let i = 0; i < 600 && after.verdicts === verdictsBefore; ++i) {
          await sleep(5);
          after = await face(target.p.page);
        }
        taps.push({ phone: key, module: target.f.module, kind: target.f.kind,
                    symbol: target.f.symbol, truth: tapAt - known[1], reaction: after.reaction,
                    reopened: Boolean(replaced), verdict: after.verdict });
        seen.set(key, [target.f.serial, Infinity, 0]);
      }
    }
    await sleep(4);
  }
  return taps;
}

// Watches the pairing: each phone must show its module number on green while it is asked.
async function waitPaired(list, session) {
  const pairedOnGreen = new Map();
  while (!session.lines.some((l) => l.startsWith('juego ')) && !session.exited) {
    for (const p of list) {
      const f = await face(p.page).catch(() => null);
      if (f && f.state === 'pairing') pairedOnGreen.set(p.name, +f.symbol);
    }
    await sleep(20);
  }
  await session.waitFor(/^juego /, 1000);
  for (const p of list) {
    const f = await face(p.page);
    check(f.module >= 1 && f.module <= 8 && pairedOnGreen.get(p.name) === f.module,
          `${p.name} mostró su número ${f.module} en verde al emparejarse`);
  }
}

// Script errors and anything the Content-Security-Policy blocks, on any page.
const pageProblems = [];
function watch(page) {
  page.on('pageerror', (error) => pageProblems.push(String(error)));
  // Refusals the test asks for, and reconnections once a session has ended, are expected.
  page.on('console', (m) => {
    if (m.type() === 'error' && !/403|WebSocket connection to/.test(m.text())) pageProblems.push(m.text());
  });
}

try {
  for (let i = 0; i < 4; ++i) phones.push(await openPhone(playwright, chromium, 'tel' + (i + 1)));
  for (const p of phones) watch(p.page);

  // ---- Colours: four phones and four virtual modules -------------------------------------
  // Enough lightings that each of the four phones, four modules of eight, is surely lit a few
  // times, the reopened one included.
  const count = 80;
  const colours = await startPlay(['--mode', 'colores', '--modules', '8', '--simulate', '4',
    '--count', String(count), '--between', '0', '--timeout', '5', '--wait', '60']);
  sessions.push(colours);
  check(/^http:\/\/127\.0\.0\.1:\d+\/\?k=[0-9a-f]{32}$/.test(colours.url), 'play escribe la dirección con su clave');

  // A wrong or missing token: no page and no WebSocket, and a Spanish page that says why.
  const origin = new URL(colours.url).origin;
  for (const bad of [origin + '/?k=' + '0'.repeat(32), origin + '/']) {
    const response = await phones[0].page.goto(bad);
    check(response.status() === 403, `sin la clave buena, 403 (${bad.slice(origin.length)})`);
    check(/Enlace no válido/.test(await phones[0].page.textContent('h1')), 'la página dice por qué, en español');
  }
  const refused = await phones[0].page.evaluate((url) => new Promise((resolve) => {
    const ws = new WebSocket(url, 'brellix-pod');
    ws.onopen = () => resolve('abierto');
    ws.onclose = () => resolve('rechazado');
  }), origin.replace('http', 'ws') + '/ws?k=' + 'f'.repeat(32));
  check(refused === 'rechazado', 'un WebSocket con otra clave no se abre');

  await Promise.all(phones.map((p) => p.page.goto(colours.url)));
  await waitPaired(phones, colours);
  const modules = await Promise.all(phones.map(async (p) => (await face(p.page)).module));
  check(new Set(modules).size === 4, 'cada teléfono es un módulo distinto: ' + modules.join(', '));

  // Once, a phone lit as the target has its page closed before it is tapped: the hub must call
  // that lighting "Módulo desconectado" at once (no time-out blamed on the athlete), and the page
  // opened again must come back as the same module.
  let reopened = null;
  let shot = false;
  const taps = await playAlong(colours, phones, {
    until: () => colours.lines.some((l) => l.startsWith('total:')),
    onTap: async (target) => {
      if (!shot) {
        shot = true;
        await target.p.page.screenshot({ path: path.join(out, 'pod-page-lit.png') });
        return false;
      }
      if (reopened || sequences(colours).length < 4) return false;
      const phone = target.p;
      const before = target.f;
      await phone.page.close();
      phone.page = await phone.context.newPage();
      watch(phone.page);
      await phone.page.goto(colours.url);
      let back = await face(phone.page);
      for (let i = 0; i < 400 && !(back.connected && back.module === before.module); ++i) {
        await sleep(5);
        back = await face(phone.page);
      }
      reopened = { module: before.module, back };
      check(back.module === before.module, `la página reabierta recupera su módulo ${before.module}`);
      return 'skip';
    },
  });
  await colours.done;
  check(colours.exited.code === 0, 'play termina bien\n' + colours.stderr);
  // The hub has gone, saying goodbye: every page shows it with its dot and says so.
  let gone = [];
  for (let i = 0; i < 500; ++i) {
    gone = await Promise.all(phones.map((p) => p.page.evaluate(() => ({
      connected: document.body.dataset.connected,
      status: document.getElementById('status').textContent,
    }))));
    if (gone.every((g) => g.connected === '0' && /La central se cerró/.test(g.status))) break;
    await sleep(20);
  }
  check(gone.every((g) => g.connected === '0' && /La central se cerró/.test(g.status)),
        'sin la central, el punto de cada página se apaga y dice que la central se cerró');
  check(!colours.stderr.includes(new URL(colours.url).searchParams.get('k')),
        'la clave no aparece en el registro');
  const records = sequences(colours);
  check(records.length === count, `los ${count} encendidos quedan registrados`);
  for (const m of modules) {
    const right = records.filter((r) => r.module === m && r.outcome === 'Correcto');
    const tapped = taps.filter((t) => t.module === m);
    check(right.length === tapped.length && right.length > 0,
          `módulo ${m}: ${tapped.length} toques del teléfono, ${right.length} correctos en los registros`);
    // Each of them timed by the phone's clock, with the time the phone measured; but a module lit
    // again straight after its own lighting may never have shown dark in between, and then no
    // frame showed the new lighting start: that one the hub times.
    const relit = (r) => records[r.index - 2] && records[r.index - 2].module === r.module;
    const other = right.filter((r) => r.clock !== 'T' && !relit(r));
    check(other.length === 0, `módulo ${m}: cada tiempo lleva la marca T del teléfono ` +
          JSON.stringify(other.map((r) => [r, records[r.index - 2], tapped[right.indexOf(r)]])));
    check(right.every((r, i) => r.clock !== 'T' || Math.abs(r.ms - tapped[i].reaction / 1000) <= 1),
          `módulo ${m}: la central registra el tiempo que midió el teléfono (${right.map((r) => r.time).join(' ')})`);
  }
  const virtual = records.filter((r) => !modules.includes(r.module) && r.outcome === 'Correcto');
  check(virtual.length > 0 && virtual.every((r) => r.clock !== 'T'), 'los módulos virtuales no llevan la marca del teléfono');
  const errors = taps.filter((t) => t.reaction !== null && !t.reopened).map((t) => t.reaction / 1000 - t.truth);
  const magnitude = errors.map(Math.abs);
  console.log(`reloj del teléfono frente a la prueba que mira y toca: ${errors.length} toques, error mediano ${percentile(magnitude, 50).toFixed(1)} ms, p99 ${percentile(magnitude, 99).toFixed(1)} ms`);
  check(taps.every((t) => t.reaction !== null), 'cada toque lleva el tiempo medido en el teléfono');
  const dropped = records.filter((r) => r.outcome === 'Módulo desconectado');
  check(dropped.length === 1 && dropped[0].module === reopened.module,
        `la página cerrada encendida es un «Módulo desconectado» del módulo ${reopened.module}`);
  check(!records.some((r) => r.outcome === 'Tiempo fuera'), 'ningún «Tiempo fuera»');

  // ---- Letters and numbers on two phones ------------------------------------------------
  for (const [mode, kind, pattern] of [['letras', 'letter', /^[A-Z]$/], ['numeros', 'number', /^[1-9][0-9]?$/]]) {
    const pair = phones.slice(0, 2);
    const session = await startPlay(['--mode', mode, '--modules', '2', '--simulate', '0',
      '--count', '4', '--between', '0', '--timeout', '5', '--wait', '30']);
    sessions.push(session);
    await Promise.all(pair.map((p) => p.page.goto(session.url)));
    await waitPaired(pair, session);
    let pictured = false;
    const shown = await playAlong(session, pair, {
      until: () => session.lines.some((l) => l.startsWith('total:')),
      onTap: async (target) => {
        if (!pictured) {
          pictured = true;
          const page = target.p.page;
          await page.screenshot({ path: path.join(out, `pod-page-${mode}.png`) });
          // Turned sideways, the face still fills the screen without scrolling.
          for (const size of [{ width: 844, height: 390 }, { width: 390, height: 844 }]) {
            await page.setViewportSize(size);
            const fits = await page.evaluate(() => {
              const r = document.getElementById('symbol').getBoundingClientRect();
              const e = document.documentElement;
              return e.scrollWidth <= innerWidth && e.scrollHeight <= innerHeight &&
                r.top >= 0 && r.left >= 0 && r.bottom <= innerHeight && r.right <= innerWidth &&
                r.height > Math.min(innerWidth, innerHeight) * 0.4;
            });
            check(fits, `${mode}: en ${size.width}×${size.height} el símbolo cabe, grande, sin desplazar`);
          }
          return true;
        }
        return false;
      },
    });
    await session.done;
    const right = sequences(session).filter((r) => r.outcome === 'Correcto').length;
    check(shown.length === 4 && shown.every((t) => t.kind === kind && pattern.test(t.symbol)),
          `${mode}: las páginas muestran ${shown.map((t) => t.symbol).join(' ')}`);
    check(right === 4, `${mode}: los 4 toques del mayor son correctos en los registros`);
  }
  check(pageProblems.length === 0, 'ninguna página tuvo errores ni bloqueos de su CSP: ' + pageProblems.join(' | '));
} finally {
  clearTimeout(guard);
  for (const s of sessions) stopPlay(s);
  for (const p of phones) await closePhone(p);
}

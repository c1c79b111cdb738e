// The phone's own reaction time against the frame that showed the light: four phones in headless
// chromium play `brellix play` in colours, and the target's page taps a set delay after the frame
// that first painted its lit colour, as seen by an observer of its own on the page. Once without
// and once with the CPU slowed four times. In the first run one page is closed while lit: the hub
// must call that lighting "Módulo desconectado", never a time-out, and take the phone back.
import {
  browserOrSkip, startPlay, stopPlay, sequences, openPhone, closePhone,
  face, check, sleep, now, percentile,
} from './lib.mjs';

const { chromium, playwright } = browserOrSkip();

const Lightings = 200;  // per run
const Delay = 150;      // ms after the frame that first painted the lit colour
const guard = setTimeout(() => { console.error('la prueba no terminó a tiempo'); process.exit(1); },
                         290000);

// On every page, before its own script: when the face's colour last came on screen, and a tap
// `delay` ms after it (a pointer event whose timeStamp is the tap's moment). The colour came on at
// the start of the first frame that painted it or, when that frame had begun before the page set
// the colour, at that setting; the setting is known only as lying within the handing of the
// message that made it, so the moment is an interval [from, to] and so is each tap's truth.
// The page's WebSocket hands each arming on up to 40 ms after what came before it, as a busy
// network does with the second of two frames, so frames are often painted between the colour and
// its arming.
function observer() {
  let setWithin = { from: -1, to: -1 };  // when the face's colour last changed
  const faceColour = () => {
    const face = document.getElementById('face');
    return face ? getComputedStyle(face).backgroundColor : null;
  };
  const Native = window.WebSocket;
  window.WebSocket = function (...args) {
    const socket = new Native(...args);
    let releaseAt = 0;
    Object.defineProperty(socket, 'onmessage', {
      set(handler) {
        socket.addEventListener('message', (event) => {
          let late = 0;
          try { late = JSON.parse(event.data).t === 'arm' ? Math.random() * 40 : 0; } catch { /* as is */ }
          releaseAt = Math.max(releaseAt, performance.now() + late);
          setTimeout(() => {
            const before = faceColour();
            const from = performance.now();
            handler({ data: event.data });
            const to = performance.now();
            if (faceColour() !== before) setWithin = { from, to };
          }, releaseAt - performance.now());
        });
      },
    });
    return socket;
  };
  window.WebSocket.prototype = Native.prototype;
  Object.assign(window.WebSocket, { CONNECTING: 0, OPEN: 1, CLOSING: 2, CLOSED: 3 });

  let colour = null;
  let cameOn = { from: -1, to: -1 };
  let lastTap = -1;
  const watch = (frameTime) => {
    const now = faceColour();
    if (now !== null && now !== colour) {
      colour = now;
      cameOn = { from: Math.max(frameTime, setWithin.from), to: Math.max(frameTime, setWithin.to) };
    }
    requestAnimationFrame(watch);
  };
  requestAnimationFrame(watch);
  // The face's colour as set now may still wait for its frame: the tap waits for that frame.
  const painted = () => new Promise((resolve) => {
    const check = () => {
      if (colour === faceColour()) resolve();
      else requestAnimationFrame(check);
    };
    check();
  });
  window.brellixTapAfter = (delay) => painted().then(() => new Promise((resolve) => {
    const face = document.getElementById('face');
    // Fresh: the lit colour came on after this page's last tap. Otherwise the hub lit the same
    // module again before a frame showed it dark: no frame showed this lighting start, and the
    // tap comes `delay` after it was seen armed, as a person's would.
    const fresh = cameOn.from > lastTap;
    const on = fresh ? cameOn : { from: performance.now(), to: performance.now() };
    const fire = () => {
      const wait = on.to + delay - performance.now();
      if (wait > 2) {
        setTimeout(fire, wait - 2);
        return;
      }
      while (performance.now() < on.to + delay) { /* the last two milliseconds, spun */ }
      const armed = document.body.dataset.armed === '1';
      const event = new PointerEvent('pointerdown',
                                     { bubbles: true, cancelable: true, pointerType: 'touch', isPrimary: true });
      face.dispatchEvent(event);
      lastTap = event.timeStamp;
      resolve({ armed, fresh, low: event.timeStamp - on.to, high: event.timeStamp - on.from,
                reaction: +document.body.dataset.reaction });
    };
    fire();
  }));
}

// How far `value` is from the interval [low, high]: 0 inside it.
const outsideBy = (value, low, high) => Math.max(0, low - value, value - high);

// The recorded times with their bounds, from play's --timing lines.
function bounds(session) {
  const out = new Map();
  for (const line of session.lines) {
    const m = /^tiempo de la secuencia (\d+): ([\d.]+) ms ± ([\d.]+) ms \(([A-Z])\)$/.exec(line);
    if (m) out.set(+m[1], { ms: +m[2], bound: +m[3], clock: m[4] });
  }
  return out;
}

// The target is the one armed face in a colour of its own while every other face, armed too,
// shows the rest colour. A page being opened again has no face, and a page not yet armed since it
// opened is in no lighting: the hub takes back a module that returns mid-lighting at rest and arms
// it from the next draw on.
function targetOf(faces) {
  const present = faces.map((f, i) => ({ f, i })).filter(({ f }) => f && f.serial > 0);
  if (present.length < 3 || !present.every(({ f }) => f.armed)) return -1;
  const counts = new Map();
  for (const { f } of present) counts.set(f.color, (counts.get(f.color) || 0) + 1);
  const odd = present.filter(({ f }) => counts.get(f.color) === 1 && f.color !== '#000000');
  return odd.length === 1 && counts.size === 2 ? odd[0].i : -1;
}

async function run(phones, { throttled, closeOne }) {
  const name = throttled ? 'con la CPU 4× más lenta' : 'sin frenar la CPU';
  const cdps = [];
  for (const p of phones) {
    const cdp = await p.context.newCDPSession(p.page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttled ? 4 : 1 });
    cdps.push(cdp);
  }
  const session = await startPlay(['--mode', 'colores', '--modules', '4', '--simulate', '0',
    '--count', String(Lightings), '--between', '0', '--timeout', '5', '--wait', '60', '--timing']);
  try {
    await Promise.all(phones.map((p) => p.page.goto(session.url)));
    await session.waitFor(/^juego /, 60000);
    // A fifth phone that joins once the game runs is no module of its board.
    let stranger = null;
    if (closeOne) {
      stranger = await openPhone(playwright, chromium, 'tel5');
      await stranger.page.goto(session.url);
    }
    const taps = [];
    let handled = 0;  // lightings tapped or dropped so far: the next one's record is handled + 1
    const done = new Set();  // the arming serials tapped, per page
    let closed = null;
    let reopening = null;  // the phone whose page is being opened again, and that page's promise
    // Until the last lighting is recorded: what the hub shows after it is no lighting.
    while (!session.exited && sequences(session).length < Lightings) {
      // The last lighting's record first, so the next one's number is known.
      if (sequences(session).length < handled) {
        await sleep(1);
        continue;
      }
      const faces = await Promise.all(phones.map((p) => (reopening && reopening.phone === p
        ? null : face(p.page).catch(() => null))));
      const t = targetOf(faces);
      const key = t >= 0 ? phones[t].name + ':' + (phones[t].opened || 0) + ':' + faces[t].serial : '';
      if (t >= 0 && !done.has(key)) {
        const phone = phones[t];
        done.add(key);
        if (closeOne && !closed && sequences(session).length >= Lightings / 2) {
          // Lit and never tapped: the page goes, and a page of the same phone comes back.
          closed = { phone: phone.name, module: faces[t].module, at: ++handled };
          await phone.page.close();
          // The other phones go on being played meanwhile.
          reopening = { phone, done: (async () => {
            phone.page = await phone.context.newPage();
            phone.opened = (phone.opened || 0) + 1;  // its armings count from 1 again
            await phone.page.goto(session.url);
            let back = await face(phone.page);
            for (const until = now() + 30000; !(back.connected && back.module === closed.module) &&
                 now() < until;) {
              await sleep(10);
              back = await face(phone.page);
            }
            closed.back = back.module;
            reopening = null;
          })() };
          continue;
        }
        const tap = await phone.page.evaluate((d) => window.brellixTapAfter(d), Delay);
        taps.push({ ...tap, module: faces[t].module, record: ++handled });
      }
      await sleep(2);
    }
    if (reopening) await reopening.done;
    if (stranger) {
      const seen = await stranger.page.evaluate(() => ({
        status: document.getElementById('status').textContent,
        armings: +(document.body.dataset.serial || 0),
      }));
      await closePhone(stranger);
      check(seen.status === 'Este teléfono no está en el juego' && seen.armings === 0,
            `${name}: un teléfono que llega con el juego empezado dice «${seen.status}» y no se arma (${seen.armings})`);
    }
    await session.done;
    check(session.exited.code === 0, `${name}: play termina bien\n${session.stderr}`);
    const records = sequences(session);
    check(records.length === Lightings, `${name}: los ${Lightings} encendidos quedan registrados`);
    check(records.every((r) => r.outcome !== 'Tiempo fuera'),
          `${name}: ningún «Tiempo fuera» (${records.filter((r) => r.outcome !== 'Correcto').map((r) => `${r.index}: módulo ${r.module}, ${r.outcome}`).join('; ')})`);
    if (closed) {
      const dropped = records.filter((r) => r.outcome === 'Módulo desconectado');
      check(dropped.length === 1 && dropped[0].module === closed.module && dropped[0].index === closed.at,
            `${name}: la página cerrada encendida da un «Módulo desconectado» del módulo ${closed.module}`);
      check(closed.back === closed.module, `${name}: la página de nuevo recupera su módulo ${closed.module}`);
    }
    check(taps.every((t) => t.armed), `${name}: cada toque llegó a una cara armada`);
    // The page's own time against the observer's: the frame the lit colour first painted in.
    const fresh = taps.filter((t) => t.fresh);
    // The page's own time against the observer's: the moment its lit colour came on.
    const pageErrors = fresh.map((t) => outsideBy(t.reaction / 1000, t.low, t.high));
    const widths = fresh.map((t) => t.high - t.low);
    // What the hub stored for each tap's lighting, with its bound.
    const stored = bounds(session);
    const hubErrors = [];
    let outside = 0;
    let phoneClock = 0;
    let matched = 0;
    const relit = new Map();  // the clocks that timed the lightings no frame showed start
    for (const t of taps) {
      const r = records[t.record - 1];
      const s = stored.get(t.record);
      if (!r || r.module !== t.module || r.outcome !== 'Correcto' || !s) continue;
      matched += 1;
      if (!t.fresh) {
        relit.set(s.clock, (relit.get(s.clock) || 0) + 1);
        continue;
      }
      phoneClock += s.clock === 'T' ? 1 : 0;
      const error = outsideBy(s.ms, t.low, t.high);
      hubErrors.push(error);
      if (error > s.bound) outside += 1;
    }
    const limit = throttled ? 3 : 1;
    console.log(`${name}: ${taps.length} toques, ${taps.length - fresh.length} sin fotograma oscuro antes ` +
                `(el mismo módulo otra vez; relojes ${JSON.stringify(Object.fromEntries(relit))}); |error| de la página p50 ${percentile(pageErrors, 50).toFixed(3)} ms, ` +
                `p99 ${percentile(pageErrors, 99).toFixed(3)} ms, máx ${Math.max(...pageErrors).toFixed(3)} ms; ` +
                `de lo registrado p50 ${percentile(hubErrors, 50).toFixed(3)} ms, p99 ${percentile(hubErrors, 99).toFixed(3)} ms; ` +
                `${outside} fuera de su cota; el momento en que se encendió, conocido con ` +
                `${percentile(widths, 50).toFixed(3)} ms (p50) y ${percentile(widths, 99).toFixed(3)} ms (p99) de margen`);
    // A tap the hub did not take as its lighting's correct touch, with what both sides saw.
    const unmatched = taps.filter((t) => {
      const r = records[t.record - 1];
      return !r || r.module !== t.module || r.outcome !== 'Correcto' || !stored.get(t.record);
    }).map((t) => {
      const r = records[t.record - 1];
      return `encendido ${t.record} del módulo ${t.module}: tocado ${t.low.toFixed(1)}–${t.high.toFixed(1)} ms ` +
             `tras encenderse (${t.fresh ? 'visto encenderse' : 'sin fotograma oscuro'}), la página midió ` +
             `${t.reaction} µs; la central: ${r ? `módulo ${r.module}, ${r.outcome}, ${r.time} (${r.clock})` : 'nada'}` +
             `${stored.get(t.record) ? `, ${JSON.stringify(stored.get(t.record))}` : ''}`;
    });
    check(matched === taps.length, `${name}: cada toque es el «Correcto» de su encendido (${matched} de ${taps.length})` +
          (unmatched.length ? '\n  ' + unmatched.join('\n  ') : ''));
    check(fresh.length >= Lightings / 2, `${name}: ${fresh.length} encendidos medibles`);
    check(phoneClock === fresh.length, `${name}: cada uno, con el reloj del teléfono`);
    check(percentile(pageErrors, 99) <= limit, `${name}: |error| p99 ≤ ${limit} ms en la página`);
    check(percentile(hubErrors, 99) <= limit, `${name}: |error| p99 ≤ ${limit} ms en lo registrado`);
    check(outside === 0, `${name}: ningún tiempo fuera de la cota que lleva`);
  } finally {
    stopPlay(session);
    for (const cdp of cdps) await cdp.detach().catch(() => {});
  }
}

const phones = [];
try {
  for (let i = 0; i < 4; ++i) {
    const phone = await openPhone(playwright, chromium, 'tel' + (i + 1));
    await phone.context.addInitScript(observer);
    phones.push(phone);
  }
  await run(phones, { throttled: false, closeOne: true });
  await run(phones, { throttled: true, closeOne: false });
} finally {
  clearTimeout(guard);
  for (const p of phones) await closePhone(p);
}

// The coach's console in headless chromium at phone size, against `brellix play` with four
// virtual modules: joins with the typed code, picks an athlete, starts a Colores game, sees every
// trial, ends it, downloads the workbook (read back by xlrd) and opens the trend after a second
// game. A tablet watches, asks for control and gets it. Hostile frames and codes get their stated
// answers while the game runs, and the game's records match the modules' own.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {
  browserOrSkip, startPlay, sequences, check, sleep, now, ChromiumFlags,
} from './lib.mjs';

const { chromium, playwright } = browserOrSkip();
const out = process.env.BRELLIX_TEST_OUT || fs.mkdtempSync('/tmp/brellix-coach-');
fs.mkdirSync(out, { recursive: true });
const pictures = process.env.BRELLIX_COACH_PICTURES || '';  // docs/, when asked for
const guard = setTimeout(() => { console.error('la prueba no terminó a tiempo'); process.exit(1); },
                         280000);

const history = path.join(out, 'consola-historial.sqlite');
const truth = path.join(out, 'consola-verdad.txt');
fs.rmSync(history, { force: true });
fs.rmSync(truth, { force: true });

let lastPage = null;  // the phone, whose lines a failure shows
async function until(what, condition, ms = 30000) {
  const end = now() + ms;
  while (now() < end) {
    if (await condition()) return;
    await sleep(50);
  }
  const says = lastPage ? await lastPage.evaluate(() => ['error', 'summary', 'game-clock',
    'control-text'].map((id) => document.getElementById(id).textContent).join(' | ') + ' ' +
    JSON.stringify(document.body.dataset)).catch(() => '') : '';
  throw new Error('no llegó: ' + what + (says ? ' (la consola dice: ' + says + ')' : ''));
}

async function device(browser, width, height) {
  const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: 1,
                                             isMobile: true, hasTouch: true,
                                             acceptDownloads: true });
  return context.newPage();
}

async function picture(page, name) {
  const file = path.join(pictures || out, name);
  await page.screenshot({ path: file, fullPage: false });
}

const listed = (page) => page.$$eval('#trials li', (items) => items.map((li) => li.textContent));
const text = (page, id) => page.$eval('#' + id, (e) => e.textContent);
const disabled = (page, id) => page.$eval('#' + id, (e) => e.disabled);

// What a console hears on a socket of its own, opened from the page (same origin), until it closes.
function rawConsole(page, token, frames) {
  return page.evaluate(async ({ token, frames }) => {
    const heard = [];
    const ws = new WebSocket('ws://' + location.host + '/e/ws?k=' + token, 'brellix-coach');
    const closed = new Promise((resolve) => {
      ws.onclose = (e) => resolve({ code: e.code, reason: e.reason });
    });
    ws.onmessage = (e) => heard.push(JSON.parse(e.data));
    const opened = await Promise.race([
      new Promise((resolve) => { ws.onopen = () => resolve(true); }),
      closed.then(() => false)]);
    if (opened) {
      for (const f of frames) ws.send(f);
      await Promise.race([closed, new Promise((r) => setTimeout(r, 1500))]);
    }
    const ending = await Promise.race([closed, new Promise((r) => setTimeout(() => r(null), 200))]);
    if (!ending) ws.close();
    return { opened, heard, closed: ending };
  }, { token, frames });
}

const panelPicture = path.join(pictures || out, 'central-consola.png');
fs.rmSync(panelPicture, { force: true });
const session = await startPlay(['--coach-starts', '--modules', '4', '--seed', '11',
  '--coach-picture', panelPicture,
  '--history', history, '--truth', truth, '--coach-wait', '120', '--coach-linger', '40',
  '--wrong', '0.1']);
const browser = await playwright.chromium.launch({ executablePath: chromium, headless: true,
                                                  args: ChromiumFlags });
try {
  const line = await session.waitFor(/^código de la consola: \d{6} en /);
  const [, code, short] = /^código de la consola: (\d{6}) en (\S+)$/.exec(line);
  const token = /#k=([0-9a-f]{32})$/.exec(await session.waitFor(/^consola: /))[1];
  await session.waitFor(/^esperando a la consola del entrenador/);
  // The hub's panel, as drawn: its QR code holds the console's address with its token.
  await until('la imagen del panel', async () => fs.existsSync(panelPicture) && fs.statSync(panelPicture).size > 0);
  await sleep(200);
  const scanned = execFileSync('zbarimg', ['--raw', '-q', panelPicture]).toString().trim();
  check(scanned === short + '#k=' + token, 'el código QR del panel de la central es la dirección de la consola con su clave');

  const phone = await device(browser, 390, 844);
  lastPage = phone;
  phone.on('pageerror', (e) => console.error('error en la página: ' + e.message));
  const csp = (await phone.goto(short)).headers()['content-security-policy'] || '';
  check(csp.includes("default-src 'none'") && csp.includes("script-src 'self'"),
        'la consola llega con la misma política estricta que la página de los teléfonos');
  await picture(phone, 'consola-codigo.png');

  // Codes: wrong, then the right one.
  await phone.fill('#code', '12345');
  await phone.click('#enter');
  await until('el aviso de 6 cifras', async () => (await text(phone, 'join-error')).includes('6 cifras'));
  const wrong = code === '000000' ? '000001' : '000000';
  await phone.fill('#code', wrong);
  await phone.click('#enter');
  await until('el código equivocado', async () => (await text(phone, 'join-error')) === 'Código equivocado.');
  await phone.fill('#code', code);
  await phone.click('#enter');
  await until('el tablero con los 4 módulos',
              async () => (await phone.$$('#board .tile')).length === 4);
  await until('el control', async () => (await text(phone, 'control-text')) === 'Usted tiene el control');
  check(true, 'con el código escrito, la consola muestra los 4 módulos del tablero y tiene el control');
  await picture(phone, 'consola-tablero.png');

  // The athlete and the drill.
  await phone.fill('#athlete', 'Ana Pérez');
  await phone.press('#athlete', 'Tab');
  await phone.selectOption('#drill', 'colores');
  await phone.selectOption('#end', 'time');
  await phone.fill('#duration', '60');
  await phone.fill('#timeout', '2');
  await phone.fill('#between', '1');
  await phone.click('#start');
  await session.waitFor(/^juego Colores con 4 módulos, empezado desde la consola$/);
  check(true, 'la consola empieza el juego de Colores en la central');

  // A second console on a tablet watches the same game.
  const tablet = await device(browser, 820, 1180);
  await tablet.goto(short + '#k=' + token);
  await until('la tableta mira', async () =>
    (await text(tablet, 'control-text')).startsWith('Otra consola tiene el control'));
  check(await disabled(tablet, 'end-game'), 'la tableta mira sin control: no puede terminar el juego');

  await until('tres ensayos', async () => (await listed(phone)).length >= 3);
  // The picture while a tile is lit, taken again if the light went out meanwhile.
  const litTiles = () => phone.$$eval('#board .tile', (t) => t.filter((x) => x.dataset.lit).length);
  for (let tries = 0; tries < 10; ++tries) {
    await until('un módulo encendido en el tablero', async () => (await litTiles()) >= 1, 10000);
    await picture(phone, 'consola-juego.png');
    if ((await litTiles()) >= 1) break;
  }
  await picture(tablet, 'consola-tableta-juego.png');

  // Hostile input while the game runs: each gets its stated answer, the game goes on.
  // Each with the close it gets: a bad message closes that console with its reason; one too
  // long for a frame is cut off by the server before it is read.
  const invalid = (c) => c.code === 1008 && c.reason === 'Mensaje no válido';
  const cutOff = (c) => c.code === 1009 || c.code === 1006;
  const hostile = [
    ['un mensaje que no es JSON', '{no', invalid],
    ['un mensaje demasiado largo', JSON.stringify({ t: 'athlete', name: 'x'.repeat(2000) }), cutOff],
    ['un tipo desconocido', JSON.stringify({ t: 'borrar', file: '/etc/passwd' }), invalid],
    ['un ajuste de otro tipo',
     JSON.stringify({ t: 'start', drill: 'colores', settings: { timeout: '3; rm -rf /' } }), invalid],
    ['un ejercicio con otros caracteres', JSON.stringify({ t: 'start', drill: '../../x' }), invalid],
    ['un nombre con caracteres de control', JSON.stringify({ t: 'athlete', name: 'a\u0000b' }), invalid],
    ['un campo de más', JSON.stringify({ t: 'end', now: true }), invalid],
  ];
  for (const [what, frame, expected] of hostile) {
    const heard = await rawConsole(tablet, token, [frame]);
    check(heard.opened && heard.closed && expected(heard.closed),
          what + ': cierra solo esa consola (' + JSON.stringify(heard.closed) + ')');
  }
  check((await text(phone, 'control-text')) === 'Usted tiene el control' &&
        (await phone.evaluate(() => document.body.dataset.connected)) === '1',
        'la consola con el control sigue conectada y con el control');
  const flood = await rawConsole(tablet, token, Array(40).fill(JSON.stringify({ t: 'trend' })));
  // Closed with its reason, or cut off while the rest of the burst is still unread.
  check(flood.closed && (flood.closed.reason === 'Demasiados mensajes' || flood.closed.code === 1006),
        'una ráfaga de 40 mensajes cierra esa consola (' + JSON.stringify(flood.closed) + ')');
  const watcherStart = await rawConsole(tablet, token, [JSON.stringify({ t: 'end' })]);
  check(watcherStart.heard.some((m) => m.t === 'refused' && m.why === 'Otra consola tiene el control'),
        'terminar sin el control: «Otra consola tiene el control»');
  const stale = await rawConsole(tablet, 'f'.repeat(32), []);
  check(!stale.opened, 'otra clave: no se abre ninguna consola');
  const refusedStart = await phone.evaluate(() => new Promise((resolve) => {
    const ws = new WebSocket('ws://' + location.host + '/e/ws?k=' + sessionStorage.getItem('brellix-coach'), 'brellix-coach');
    const heard = [];
    ws.onmessage = (e) => { heard.push(JSON.parse(e.data)); };
    ws.onopen = () => {};
    setTimeout(() => { ws.close(); resolve(heard); }, 800);
  }));
  check(refusedStart.some((m) => m.t === 'state' && m.game && m.game.running),
        'una consola que vuelve a conectarse recibe todo el estado (el juego en marcha)');
  // The holder's own console, its button forced past the page's own check: the hub answers.
  const forced = (page, id) => page.$eval('#' + id, (b) => { b.disabled = false; b.click(); });
  await forced(phone, 'start');
  await until('la negativa a empezar', async () => (await text(phone, 'error')) === 'Ya hay un juego en marcha');
  check(true, 'empezar durante el juego: «Ya hay un juego en marcha»');
  // Brute force from this address: the sixth wrong code in a minute is refused, even the right one.
  const answers = [];
  for (let i = 0; i < 5; ++i) {
    answers.push((await phone.evaluate(async (c) => (await fetch('/e/codigo?c=' + c)).status,
                                       String(100000 + i))));
  }
  const right = await phone.evaluate(async (c) => (await fetch('/e/codigo?c=' + c)).status, code);
  check(answers.slice(0, 4).every((s) => s === 403) && answers[4] === 429 && right === 429,
        'fuerza bruta: tras 5 códigos equivocados en un minuto, 429 incluso para el correcto (' +
        answers.join(' ') + ' ' + right + ')');

  // Control moves when the holder agrees.
  await tablet.click('#take');
  await until('la pregunta en el teléfono', async () => !(await phone.$eval('#ask', (e) => e.hidden)));
  await phone.click('#give-yes');
  await until('la tableta con el control', async () =>
    (await text(tablet, 'control-text')) === 'Usted tiene el control');
  check(true, 'la tableta pide el control y el teléfono se lo da');
  await phone.click('#take');
  await until('la pregunta en la tableta', async () => !(await tablet.$eval('#ask', (e) => e.hidden)));
  await tablet.click('#give-yes');
  await until('el teléfono con el control de nuevo', async () =>
    (await text(phone, 'control-text')) === 'Usted tiene el control');

  // Pause and resume, then end.
  await phone.click('#pause');
  await until('la pausa', async () => (await text(phone, 'game-clock')).includes('en pausa'));
  const pausedAt = (await listed(phone)).length;
  await sleep(2500);
  check((await listed(phone)).length === pausedAt, 'en pausa no llega ningún ensayo');
  await phone.click('#resume');
  await until('un ensayo tras la pausa', async () => (await listed(phone)).length > pausedAt);
  await phone.click('#end-game');
  await until('los resultados', async () => !(await phone.$eval('#results', (e) => e.hidden)));
  const firstGame = sequences(session);
  await until('todos los ensayos en la consola', async () =>
    (await listed(phone)).length === sequences(session).length);
  const shown = await listed(phone);
  const recorded = sequences(session);
  check(shown.length === recorded.length && recorded.every((r, i) =>
          shown[i].startsWith('Módulo ' + r.module + ': ' + r.outcome) &&
          (r.time === '-' || shown[i].includes(r.time + ' (' + r.clock + ', '))),
        `la consola lista los ${recorded.length} ensayos como la central los juzgó`);
  await picture(phone, 'consola-resultados.png');
  await picture(tablet, 'consola-tableta-resultados.png');
  await forced(phone, 'end-game');
  await until('la negativa a terminar', async () => (await text(phone, 'error')) === 'No hay ningún juego en marcha');
  check(true, 'terminar sin juego: «No hay ningún juego en marcha»');

  // The workbook.
  await until('el enlace del libro', async () => !(await phone.$eval('#workbook', (e) => e.hidden)));
  const [download] = await Promise.all([phone.waitForEvent('download'), phone.click('#workbook')]);
  const saved = path.join(out, 'consola-libro.xls');
  await download.saveAs(saved);
  // The run sheet's rows, between its header and its average: module, status, time.
  const rows = JSON.parse(execFileSync('/usr/bin/python3', ['-c', `
import json, sys, xlrd
sheet = xlrd.open_workbook(sys.argv[1]).sheet_by_name("Tiempo de ejecución")
rows = [[str(c.value) for c in sheet.row(r)] for r in range(sheet.nrows)]
start = next(i for i, r in enumerate(rows) if r[0] == "Secuencia") + 1
end = next(i for i, r in enumerate(rows) if r[0].startswith("Tiempo Promedio"))
print(json.dumps([r[:3] for r in rows[start:end]]))
`, saved]).toString());
  const asRecorded = recorded.map((r) => [String(r.module), r.outcome, r.time]);
  check(/^Resultados .*\.xls$/.test(download.suggestedFilename()) &&
        JSON.stringify(rows.map((r) => [String(parseInt(r[0], 10)), r[1], r[2] || '-'])) ===
        JSON.stringify(asRecorded),
        `el libro «${download.suggestedFilename()}» se descarga y xlrd lee sus ${rows.length} ensayos como la central los juzgó`);

  // Three games of four lightings, the same settings each time: the trend of three whole
  // sessions has its baseline and band (the first game, cut short and timed, is another trend).
  await phone.selectOption('#end', 'count');
  await phone.fill('#count', '4');
  for (let round = 0; round < 3; ++round) {
    await phone.click('#start');
    await until('el juego contado ' + (round + 1), async () =>
      (await text(phone, 'summary')).startsWith('4 ·') &&
      !(await phone.$eval('#results', (e) => e.hidden)) &&
      (await phone.evaluate(() => document.body.dataset.running)) === '0', 40000);
  }
  await phone.click('#trend-button');
  await until('la tendencia', async () => !(await phone.$eval('#trend', (e) => e.hidden)));
  await until('la imagen', async () => phone.$eval('#trend', (e) => e.complete && e.naturalWidth > 0));
  const trendText = await text(phone, 'trend-text');
  const svg = await phone.evaluate(async () => (await fetch(document.getElementById('trend').src)).text());
  check(/^3 sesiones de Colores/.test(trendText) && (svg.match(/class="session"/g) || []).length === 3 &&
        svg.includes('class="band"'),
        'la tendencia de Ana Pérez en Colores: 3 sesiones y la banda de su línea base (' + trendText + ')');
  await phone.$eval('#trend', (e) => e.scrollIntoView());
  await picture(phone, 'consola-tendencia.png');
  // The athlete's PDF report, made by the hub and downloaded.
  await phone.click('#report-button');
  await until('el informe', async () => !(await phone.$eval('#report', (e) => e.hidden)));
  const [pdfDownload] = await Promise.all([phone.waitForEvent('download'), phone.click('#report')]);
  const pdf = path.join(out, 'consola-informe.pdf');
  await pdfDownload.saveAs(pdf);
  const pdfText = execFileSync('pdftotext', [pdf, '-']).toString();
  check(pdfDownload.suggestedFilename() === 'Informe Ana Pérez.pdf' && pdfText.includes('Ana Pérez') &&
        pdfText.includes('Colores'), `el informe «${pdfDownload.suggestedFilename()}» se descarga y nombra a Ana Pérez y Colores`);
  await tablet.reload();
  await until('la tableta de nuevo', async () => (await tablet.$$('#board .tile')).length === 4);
  await tablet.click('#trend-button');
  await until('la tendencia en la tableta', async () => !(await tablet.$eval('#trend', (e) => e.hidden)));
  await sleep(300);
  await picture(tablet, 'consola-tableta-tendencia.png');

  // The records against the modules' own: every correct touch the modules saw judged, in order.
  const exited = await session.done;
  check(exited.code === 0, 'la sesión termina bien');
  const touches = fs.readFileSync(truth, 'utf8').split('\n').filter((l) => l && !l.startsWith('#'))
    .map((l) => l.split(' ').map(Number));
  const judgedRight = touches.filter((t) => t[4] === 1).map((t) => t[0]);
  const correct = sequences(session).filter((r) => r.outcome === 'Correcto').map((r) => r.module);
  check(judgedRight.length === correct.length && judgedRight.every((m, i) => m === correct[i]),
        `los ${correct.length} toques correctos de los registros son los de los módulos, en orden`);
  void firstGame;
} catch (error) {
  console.error(session.lines.slice(-15).join('\n') + '\n' + session.stderr.slice(-3000));
  throw error;
} finally {
  clearTimeout(guard);
  await browser.close().catch(() => {});
  if (!session.exited) session.child.kill('SIGTERM');
}

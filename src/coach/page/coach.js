// The coach's console: shows the hub's state as the hub sends it and sends the coach's commands.
// The hub judges and times everything; this page only draws what it is told.
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);
  const body = document.body;
  const StoreKey = 'brellix-coach';
  const MinBackoff = 500;
  const MaxBackoff = 8000;

  let token = '';
  let socket = null;
  let backoff = MinBackoff;
  let you = 0;
  let state = null;
  let game = -1;
  let trials = [];
  let edited = false;      // the coach changed a setting the hub has not yet been sent
  let athleteTyped = false;
  let hubError = '';

  function readToken() {
    const fromAddress = /^#k=([0-9a-f]{32})$/.exec(location.hash);
    if (fromAddress) {
      token = fromAddress[1];
      history.replaceState(null, '', location.pathname);  // the secret leaves the address bar
    } else {
      try { token = sessionStorage.getItem(StoreKey) || ''; } catch (e) { token = ''; }
    }
    keepToken();
  }

  function keepToken() {
    try {
      if (token) sessionStorage.setItem(StoreKey, token); else sessionStorage.removeItem(StoreKey);
    } catch (e) { /* storage off: the token lives as long as the page */ }
  }

  function show(view) {
    body.dataset.view = view;
    $('join').hidden = view !== 'join';
    $('console').hidden = view !== 'console';
  }

  function leave(why) {
    token = '';
    keepToken();
    if (socket) { socket.onclose = null; socket.close(); socket = null; }
    body.dataset.connected = '0';
    $('join-error').textContent = why || '';
    show('join');
  }

  async function join(code) {
    $('join-error').textContent = '';
    if (!/^[0-9]{6}$/.test(code)) {
      $('join-error').textContent = 'El código tiene 6 cifras.';
      return;
    }
    try {
      const answer = await fetch('/e/codigo?c=' + code, { cache: 'no-store' });
      const json = await answer.json();
      if (answer.ok && json.k) {
        token = json.k;
        keepToken();
        connect();
      } else {
        $('join-error').textContent = json.error || 'No se pudo entrar.';
      }
    } catch (e) {
      $('join-error').textContent = 'La central no responde.';
    }
  }

  function connect() {
    show('console');
    const ws = new WebSocket('ws://' + location.host + '/e/ws?k=' + token, 'brellix-coach');
    socket = ws;
    let farewell = '';
    ws.onopen = () => { body.dataset.connected = '1'; backoff = MinBackoff; notice(''); };
    ws.onmessage = (event) => {
      let message;
      try { message = JSON.parse(event.data); } catch (e) { return; }
      if (message.t === 'bye') farewell = message.why || '';
      receive(message);
    };
    ws.onclose = (event) => {
      body.dataset.connected = '0';
      socket = null;
      const why = farewell || event.reason;
      // A refused upgrade closes before opening: the link is stale or the console shut.
      if (/código|caducado|cerrada/i.test(why) || (event.code === 1006 && !state)) {
        leave(why || 'Enlace caducado: escriba el código que muestra ahora la central.');
        return;
      }
      notice((why ? why + '. ' : '') + 'Conectando de nuevo…');
      setTimeout(connect, backoff);
      backoff = Math.min(MaxBackoff, backoff * 2);
    };
  }

  function send(message) {
    if (socket && socket.readyState === WebSocket.OPEN) socket.send(JSON.stringify(message));
  }

  function notice(text) { $('notice').textContent = text; }

  function receive(message) {
    switch (message.t) {
      case 'hello': you = message.you; if (state) render(); break;
      case 'state': state = message; render(); break;
      case 'trials': addTrials(message); break;
      case 'refused': $('error').textContent = message.why; break;
      case 'ask': $('ask').hidden = false; break;
      case 'asked': $('ask').hidden = true; break;
      case 'trend': showTrend(message); break;
      case 'report': showReport(message); break;
      default: break;
    }
  }

  function hasControl() { return state && state.holder === you; }

  function render() {
    const s = state;
    body.dataset.control = hasControl() ? '1' : '0';
    body.dataset.screen = s.screen;
    body.dataset.running = s.game && s.game.running ? '1' : '0';
    $('control-text').textContent = hasControl() ? 'Usted tiene el control'
      : s.holder ? 'Otra consola tiene el control: puede mirar' : 'Nadie tiene el control';
    if (!hasControl()) $('ask').hidden = true;
    $('board').style.aspectRatio = String(s.aspect || 1);
    renderBoard(s.tiles || []);
    renderSetup(s);
    const g = s.game;
    const running = !!(g && g.running);
    $('game-clock').textContent = g ? (g.name + ' ' + (g.clock || '') + (g.paused ? ' · en pausa' : '')) : '';
    $('link-line').textContent = g && g.link ? g.link : '';
    // The hub's own line (why a game could not start) when it changes; answers stay until then.
    if ((s.error || '') !== hubError) { hubError = s.error || ''; $('error').textContent = hubError; }
    const control = hasControl();
    $('start').disabled = !control || running;
    $('pause').disabled = !control || !running || g.paused;
    $('resume').disabled = !control || !running || !g.paused;
    $('end-game').disabled = !control || !running;
    for (const id of ['athlete', 'drill', 'timeout', 'between', 'end', 'duration', 'count',
                      'anticipation', 'no-go', 'distractors', 'show'])
      $(id).disabled = !control || running;
    if (g && g.id !== game) { game = g.id; trials = []; $('trials').textContent = ''; }
    const sum = g && g.summary;
    $('summary').textContent = sum ? sum.trials + ' · ' + sum.correct + ' correctos' +
      (sum.mean ? ' · media ' + sum.mean : '') : '';
    const r = s.results;
    $('results').hidden = !r;
    if (r) {
      $('results-text').textContent = r.text;
      $('workbook').hidden = !r.workbook;
      $('workbook').href = '/e/libro.xls?k=' + token + '&v=' + r.workbook;
    }
  }

  function renderBoard(tiles) {
    const board = $('board');
    while (board.children.length > tiles.length) board.lastChild.remove();
    while (board.children.length < tiles.length) {
      const tile = document.createElement('div');
      tile.className = 'tile';
      tile.append(document.createElement('span'), document.createElement('span'));
      tile.lastChild.className = 'link';
      board.append(tile);
    }
    tiles.forEach((t, i) => {
      const tile = board.children[i];
      tile.style.left = (t.x * 100) + '%';
      tile.style.top = (t.y * 100) + '%';
      tile.style.width = (t.w * 100) + '%';
      tile.style.height = (t.h * 100) + '%';
      tile.style.background = t.lit || '';
      tile.style.color = t.lit ? t.ink : '';
      tile.dataset.n = String(t.n);
      tile.dataset.lit = t.lit || '';
      tile.dataset.connected = t.connected ? '1' : '0';
      tile.dataset.marked = t.marked ? '1' : '0';
      tile.firstChild.textContent = t.label;
      tile.lastChild.textContent = t.connected ? t.link : 'sin enlace';
    });
  }

  function setValue(id, value) {
    if (value !== undefined && value !== null) $(id).value = String(value);
  }

  function renderSetup(s) {
    const drill = $('drill');
    if (drill.options.length !== s.drills.length) {
      drill.textContent = '';
      for (const d of s.drills) drill.append(new Option(d.name, d.id));
    }
    const list = $('athletes');
    if (list.children.length !== s.athletes.length) {
      list.textContent = '';
      for (const name of s.athletes) list.append(new Option(name));
    }
    if (!athleteTyped) $('athlete').value = s.athlete || '';
    if (!edited) {
      drill.value = s.drill;
      const v = s.settings;
      setValue('timeout', v.timeout);
      setValue('between', v.between);
      $('end').value = v.byCount ? 'count' : 'time';
      setValue('duration', v.duration);
      setValue('count', v.count);
      setValue('anticipation', v.anticipationMs);
      setValue('no-go', v.noGoPercent);
      setValue('distractors', v.distractors);
      setValue('show', v.showMs);
    }
    const chosen = s.drills.find((d) => d.id === drill.value);
    $('rule').textContent = chosen ? chosen.rule : '';
    for (const field of document.querySelectorAll('[data-drill]'))
      field.hidden = field.dataset.drill !== drill.value;
    $('duration-box').hidden = $('end').value !== 'time';
    $('count-box').hidden = $('end').value !== 'count';
  }

  function addTrials(message) {
    if (message.game !== game) { game = message.game; trials = []; $('trials').textContent = ''; }
    const list = $('trials');
    for (const t of message.list) {
      trials.push(t);
      const item = document.createElement('li');
      item.value = t.i;
      item.dataset.ok = t.ok ? '1' : '0';
      item.textContent = 'Módulo ' + t.module + ': ' + t.status +
        (t.time !== '-' ? ', ' + t.time + ' (' + t.clock + ', ' + t.bound + ')' : '');
      list.append(item);
    }
    list.scrollTop = list.scrollHeight;
  }

  function showTrend(message) {
    $('trend-text').textContent = message.text;
    const img = $('trend');
    img.hidden = !message.v;
    if (message.v) img.src = '/e/tendencia.svg?k=' + token + '&v=' + message.v;
  }

  function showReport(message) {
    $('report-text').textContent = message.v ? '' : message.text;
    $('report').hidden = !message.v;
    if (message.v) $('report').href = '/e/informe.pdf?k=' + token + '&v=' + message.v;
  }

  function whole(id) {
    const text = $(id).value.trim();
    return /^[0-9]{1,4}$/.test(text) ? Number(text) : undefined;
  }

  function settings() {
    const s = { byCount: $('end').value === 'count' };
    const fields = { timeout: 'timeout', between: 'between', duration: 'duration', count: 'count',
                     anticipationMs: 'anticipation', noGoPercent: 'no-go', distractors: 'distractors',
                     showMs: 'show' };
    for (const [key, id] of Object.entries(fields)) {
      const value = whole(id);
      if (value !== undefined) s[key] = value;
    }
    return s;
  }

  function sendAthlete() {
    const name = $('athlete').value.trim();
    if (state && name !== state.athlete) send({ t: 'athlete', name });
    athleteTyped = false;
  }

  function wire() {
    $('join-form').addEventListener('submit', (event) => {
      event.preventDefault();
      join($('code').value.trim());
    });
    $('take').addEventListener('click', () => send({ t: 'take' }));
    $('give-yes').addEventListener('click', () => { send({ t: 'give', yes: true }); $('ask').hidden = true; });
    $('give-no').addEventListener('click', () => { send({ t: 'give', yes: false }); $('ask').hidden = true; });
    $('athlete').addEventListener('input', () => { athleteTyped = true; });
    $('athlete').addEventListener('change', sendAthlete);
    for (const id of ['drill', 'timeout', 'between', 'end', 'duration', 'count', 'anticipation',
                      'no-go', 'distractors', 'show']) {
      $(id).addEventListener('input', () => { edited = true; if (state) renderSetup(state); });
    }
    $('start').addEventListener('click', () => {
      $('error').textContent = '';
      sendAthlete();
      send({ t: 'start', drill: $('drill').value, settings: settings() });
      edited = false;
    });
    $('pause').addEventListener('click', () => send({ t: 'pause' }));
    $('resume').addEventListener('click', () => send({ t: 'resume' }));
    $('end-game').addEventListener('click', () => send({ t: 'end' }));
    $('trend-button').addEventListener('click', () => send({ t: 'trend' }));
    $('report-button').addEventListener('click', () => send({ t: 'report' }));
  }

  wire();
  readToken();
  if (token) connect(); else show('join');
})();

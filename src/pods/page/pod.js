// A phone as a Brellix module: shows what the hub sends and reports one touch per arming with
// the reaction time measured here, from the frame that first painted the lit face to the touch.
'use strict';

(() => {
  const body = document.body;
  const face = document.getElementById('face');
  const symbol = document.getElementById('symbol');
  const moduleLabel = document.getElementById('module');
  const statusLine = document.getElementById('status');
  const note = document.getElementById('note');
  const reactionLabel = document.getElementById('reaction');

  const token = new URLSearchParams(location.search).get('k') || '';
  const StoreKey = 'brellix-pod';
  const MinBackoff = 500;
  const MaxBackoff = 8000;

  let identity = '';
  try { identity = localStorage.getItem(StoreKey) || ''; } catch (e) { /* storage off */ }

  let socket = null;
  let backoff = MinBackoff;
  let stopped = false;
  let armed = false;
  let armSerial = 0;
  let moduleNumber = 0;
  // What the last frame painted on the face, and when each part of it first showed: the start of
  // the frame that first painted it, or the moment it was set if that frame had already begun
  // (a frame's stamp can come before a message it paints arrived; the light cannot). The colour
  // and the arming come as two messages, in either order and often a frame apart: the lit face is
  // there once both are painted. A change undone before any frame painted it (dark and lit again
  // between two frames) never showed.
  const painted = { colour: null, colourAt: -1, symbol: null, symbolAt: -1 };
  const set = { colour: null, colourAt: -1, symbol: null, symbolAt: -1 };  // as last changed
  let frameAsked = false;
  let tint = '#000000';
  let audio = null;
  let farewell = '';     // why the hub's side closed the connection, if it said

  // The finest step of this browser's clock, in microseconds, as the link's resolution field.
  const resolution = (() => {
    let finest = Infinity;
    for (let i = 0; i < 50; ++i) {
      const a = performance.now();
      let b = a;
      while (b === a) b = performance.now();
      finest = Math.min(finest, b - a);
    }
    return Math.min(4095, Math.max(1, Math.round(finest * 1000)));
  })();

  function setStatus(text) {
    statusLine.textContent = text;
  }

  function showNote(text) {
    note.textContent = text;
    note.hidden = !text;
  }

  function render(state) {
    body.dataset.state = state;
    body.dataset.armed = armed ? '1' : '0';
    body.dataset.color = tint;
    face.style.backgroundColor = state === 'pairing' ? '' : tint;
    moduleLabel.textContent = moduleNumber > 0 ? String(moduleNumber) : '';
    body.dataset.module = String(moduleNumber);
    const now = performance.now();
    if (faceColour() !== set.colour) {
      set.colour = faceColour();
      set.colourAt = now;
    }
    if (symbol.textContent !== set.symbol) {
      set.symbol = symbol.textContent;
      set.symbolAt = now;
    }
    if (!frameAsked) {
      frameAsked = true;
      requestAnimationFrame(stampPainted);
    }
  }

  function faceColour() {
    return body.dataset.state === 'pairing' ? 'pairing' : tint;
  }

  // Runs in the frame that paints the face as it stands now; its stamp is when that frame began.
  function stampPainted(frameTime) {
    frameAsked = false;
    if (set.colour !== painted.colour) {
      painted.colour = set.colour;
      painted.colourAt = Math.max(frameTime, set.colourAt);
    }
    if (set.symbol !== painted.symbol) {
      painted.symbol = set.symbol;
      painted.symbolAt = Math.max(frameTime, set.symbolAt);
    }
  }

  // When the face as it stands was first painted: the later of its colour and its symbol; -1
  // while a change to it waits for its frame.
  function litAt() {
    if (set.colour !== painted.colour || set.symbol !== painted.symbol) return -1;
    return Math.max(painted.colourAt, painted.symbolAt);
  }

  // A phone the hub shows things to while it holds no module number (never paired, or its tile
  // was removed) is not on the game's board.
  function sayOutside(outside) {
    const was = body.dataset.outside === '1';
    body.dataset.outside = outside ? '1' : '0';
    if (outside) setStatus('Este teléfono no está en el juego');
    else if (was) setStatus('Esperando a la central');
  }

  function colourOf(word) {
    // "rrggbbaa": a transparent colour is the module's dark face.
    if (!/^[0-9a-f]{8}$/.test(word) || word.endsWith('00')) return '#000000';
    return '#' + word.slice(0, 6);
  }

  function arm(kind, value) {
    armed = true;
    body.dataset.serial = String(++armSerial);
    symbol.textContent = kind === 'color' ? '' : String(value || '');
    body.dataset.symbol = symbol.textContent;
    body.dataset.kind = kind;
    render('armed');
  }

  function tone(ok) {
    if (!audio) return;
    const oscillator = audio.createOscillator();
    const gain = audio.createGain();
    oscillator.frequency.value = ok ? 880 : 220;
    oscillator.type = ok ? 'sine' : 'square';
    const start = audio.currentTime;
    const length = ok ? 0.12 : 0.25;
    gain.gain.setValueAtTime(0.25, start);
    gain.gain.exponentialRampToValueAtTime(0.001, start + length);
    oscillator.connect(gain).connect(audio.destination);
    oscillator.start(start);
    oscillator.stop(start + length);
  }

  let verdicts = 0;
  function verdict(ok) {
    armed = false;
    body.dataset.verdicts = String(++verdicts);
    body.dataset.armed = '0';
    body.dataset.verdict = ok ? 'ok' : 'wrong';
    face.classList.remove('verdict-ok', 'verdict-wrong');
    face.classList.add(ok ? 'verdict-ok' : 'verdict-wrong');
    setTimeout(() => face.classList.remove('verdict-ok', 'verdict-wrong'), 300);
    tone(ok);
    if (navigator.vibrate) navigator.vibrate(ok ? 40 : [70, 50, 70]);
  }

  function onMessage(message) {
    switch (message.t) {
      case 'welcome':
        identity = message.id;
        moduleNumber = message.n > 0 ? message.n : 0;  // a new pod is no module of the board yet
        render(body.dataset.state);
        try { localStorage.setItem(StoreKey, identity); } catch (e) { /* storage off */ }
        backoff = MinBackoff;
        break;
      case 'link':
        body.dataset.connected = message.up ? '1' : '0';
        setStatus(message.up ? 'Esperando a la central' : (message.why || 'Sin enlace con la central'));
        if (!message.up) { armed = false; render('waiting'); }
        break;
      case 'pair':
        // 0 ends a pairing without a number for this phone: it was not the one paired, or its
        // tile was removed. Until it is paired again it is no module of the game's board.
        moduleNumber = message.n > 0 ? message.n : 0;
        if (message.n > 0) {
          sayOutside(false);
          armed = false;
          symbol.textContent = String(message.n);
          render('pairing');
        } else {
          symbol.textContent = '';
          render('idle');
        }
        break;
      case 'tint':
        tint = colourOf(message.c);
        if (body.dataset.state !== 'pairing') render(body.dataset.state);
        if (moduleNumber === 0) sayOutside(true);
        break;
      case 'arm':
        arm(message.k, message.v);
        break;
      case 'verdict':
        verdict(message.ok);
        break;
      case 'bye':
        farewell = message.why;
        setStatus(message.why);
        // Another page took this phone's place, the hub has no room or has closed: trying again
        // would not help; the page stays as it is and says why.
        if (message.why === 'Este teléfono se abrió en otra página' ||
            message.why === 'La central se cerró' || String(message.why).startsWith('Ya hay 16 '))
          stopped = true;
        break;
      default:
        break;
    }
  }

  function connect() {
    const scheme = location.protocol === 'https:' ? 'wss:' : 'ws:';
    socket = new WebSocket(scheme + '//' + location.host + '/ws?k=' + encodeURIComponent(token),
                           'brellix-pod');
    socket.onopen = () => {
      body.dataset.connected = '1';
      socket.send(JSON.stringify({ t: 'hello', id: identity }));
    };
    socket.onmessage = (event) => {
      let message = null;
      try { message = JSON.parse(event.data); } catch (e) { return; }
      if (message && typeof message.t === 'string') onMessage(message);
    };
    let opened = false;
    socket.addEventListener('open', () => { opened = true; });
    socket.onclose = () => {
      socket = null;
      armed = false;
      body.dataset.connected = '0';
      render('waiting');
      if (stopped) {
        setStatus(farewell === 'La central se cerró'
          ? 'La central se cerró: cuando vuelva a abrir «Central», escanee otra vez su código.'
          : (farewell || 'La central cerró la conexión'));
        return;
      }
      if (!opened) {
        // Refused before it opened: the page asks why, and a link that is no longer valid (the
        // hub's screen was closed and opened again) is not tried again.
        fetch(location.href, { method: 'HEAD', cache: 'no-store' }).then((answer) => {
          if (answer.status === 403) {
            stopped = true;
            setStatus('Este enlace ya no vale: escanee otra vez el código del panel «Añadir teléfono».');
          } else {
            retry();
          }
        }).catch(retry);
        return;
      }
      retry();
    };
  }

  function retry() {
    setStatus((farewell ? farewell + '. ' : '') + 'Sin conexión con la central; reintentando…');
    farewell = '';
    const wait = backoff * (0.75 + Math.random() * 0.5);
    backoff = Math.min(MaxBackoff, backoff * 2);
    setTimeout(connect, wait);
  }

  face.addEventListener('pointerdown', (event) => {
    event.preventDefault();
    if (!audio && window.AudioContext) {
      try { audio = new AudioContext(); } catch (e) { audio = null; }
    }
    if (audio && audio.state === 'suspended') audio.resume();
    requestWakeLock();
    if (!armed || !socket || socket.readyState !== WebSocket.OPEN) return;
    armed = false;
    body.dataset.armed = '0';
    // Touched before the lit face was ever painted: a reaction of nothing, a false start.
    const lit = litAt();
    const reaction = lit < 0 ? 0 : Math.max(0, event.timeStamp - lit);
    const micros = Math.min(0xFFFFFFFF, Math.round(reaction * 1000));
    body.dataset.reaction = String(micros);
    reactionLabel.textContent = (micros / 1e6).toFixed(3).replace('.', ',') + ' s';
    socket.send(JSON.stringify({ t: 'touch', us: micros, res: resolution }));
  });
  for (const blocked of ['contextmenu', 'selectstart', 'dblclick', 'gesturestart'])
    document.addEventListener(blocked, (event) => event.preventDefault());
  document.addEventListener('touchmove', (event) => event.preventDefault(), { passive: false });

  let wakeLock = null;
  function requestWakeLock() {
    if (wakeLock || document.visibilityState !== 'visible') return;
    if (!('wakeLock' in navigator)) {
      showNote('Este navegador no puede mantener la pantalla encendida: alargue el apagado automático del teléfono.');
      return;
    }
    navigator.wakeLock.request('screen').then((lock) => {
      wakeLock = lock;
      showNote('');
      lock.addEventListener('release', () => { wakeLock = null; });
    }).catch(() => {
      showNote('No se pudo mantener la pantalla encendida: alargue el apagado automático del teléfono.');
    });
  }
  document.addEventListener('visibilitychange', requestWakeLock);

  render('connecting');
  requestWakeLock();
  connect();
})();

// The page's host for the show: loads the module and the show directory's files, draws the
// published frames, turns keys into scan codes, plays the sound ring, and hands the viewer's
// controls (pause, a frame on, seeks, the parts, a restart, the volume) to the module's run,
// which carries them out on the host core that pcrun's window stands on.
//
// The start is one explicit action (the Start button); after it nothing on the page can end
// or fail the run: clicks do nothing to it, a double-click only toggles full screen.
//
// Links to a moment: #t=1:23.5 (or seconds), #frame=N, #part=korvel17.dat start the show
// there, as pcrun --start-at does; "Link" gives the moment shown.
//
// URL parameters (for tests and for studying the show): keys=SCRIPT (as pcrun --keys),
// headless=1 (virtual time, every frame's hash logged into #framelog), limit=SECONDS of
// machine time, autostart=1 (no click: the picture runs, the sound waits for a first gesture).
'use strict';
(function () {
  const params = new URLSearchParams(location.search);
  const headless = params.get('headless') === '1';
  const body = document.body;
  const status = document.getElementById('status');
  const hint = document.getElementById('hint');
  const canvas = document.getElementById('screen');
  const player = document.getElementById('player');
  const stage = document.getElementById('stage');
  const startButton = document.getElementById('start');
  const pauseButton = document.getElementById('pause');
  const keyWait = document.getElementById('keywait');
  // kShowFiles and kScanCodes come from tables.js, which the build writes.
  const kFonts = ['FullGreek-VGA16', 'Uni2-VGA16', 'FullGreek-VGA8', 'Uni2-VGA8'];
  const kFrameLog = '/out/frames.log';
  const kModuleFiles = ['korvelta.js', 'korvelta.wasm', 'korvelta.worker.js'];
  // Without word from the module by then, the page says what it is still waiting for.
  const kLoadPatienceMs = 30000;
  const kStatsEveryMs = 500;
  // The shortest output buffer the device takes (a number: seconds; the browser clamps it).
  const kSoundLatencyHint = 0;
  const notes = [];
  const runErrors = [];
  let iface = null;  // the module's states and the sound ring's fields (korvelta_web_interface)
  let started = false;
  let paused = false;
  let audio = null;
  let audioNode = null;
  let soundFailed = false;
  let firstFrameMs = -1;
  let lastShown = -1;
  let retracesDrawn = 0;
  let retracesNotDrawn = 0;
  let preview = null;
  let hiddenPause = false;  // paused because the tab was hidden: shown again, it goes on
  let endedShown = false;
  let sought = false;  // a seek has ended since the last frame drawn
  let shownVolume = -1;
  let gain = null;
  let statusText = '';
  let notice = '';
  const linkAnchor = document.getElementById('link');
  const parts = document.getElementById('parts');
  const partList = document.getElementById('partlist');

  function say(text) {
    statusText = text;
    showStatus();
  }

  function showStatus() {
    status.textContent = [notice || statusText].concat(runErrors, notes).join(' · ');
  }

  function note(text) {
    if (!notes.includes(text)) {
      notes.push(text);
    }
  }

  // What a browser lacks to run the show, in words; only what is missing.
  function missingFeatures() {
    const missing = [];
    if (typeof SharedArrayBuffer === 'undefined' || !self.crossOriginIsolated) {
      missing.push('shared memory between its workers (SharedArrayBuffer), which browsers give ' +
                   'only to a cross-origin isolated page');
      return missing;
    }
    try {
      const memory = new WebAssembly.Memory({ initial: 1, maximum: 1, shared: true });
      if (!(memory.buffer instanceof SharedArrayBuffer)) {
        throw new Error('not shared');
      }
    } catch (e) {
      missing.push('WebAssembly threads');
    }
    if (typeof AudioWorkletNode === 'undefined') {
      note('no sound in this browser (no audio worklets)');
    }
    return missing;
  }

  function showUnsupported(missing) {
    const message = document.getElementById('message');
    player.hidden = true;
    message.hidden = false;
    message.innerHTML =
      '<h2>This browser cannot run the show here</h2><p>Missing: ' + missing.join('; ') + '.</p>' +
      '<p>A page gets it when served with these two headers:</p>' +
      '<pre>Cross-Origin-Opener-Policy: same-origin\nCross-Origin-Embedder-Policy: require-corp</pre>' +
      '<p>From the source tree, <code>python3 web/serve.py build/web/site --port 8000</code> ' +
      'serves the site with them; or set them on your web server. Then open the page again in ' +
      'a current browser.</p>';
    say('Cannot run: ' + missing.join('; '));
    body.dataset.state = 'unsupported';
  }

  const kBreakBit = 0x80;

  function running() {
    return body.dataset.state === 'running';
  }

  function runBegun() {
    return body.dataset.state === 'running' || body.dataset.state === 'ended';
  }

  function seeking() {
    return body.dataset.seeking === '1';
  }

  // The module takes the extended prefix's flag with the code (kScanCodes marks it 0x100).
  function sendScan(code, release) {
    Module._korvelta_web_key((code & (0x100 | 0xFF)) | (release ? kBreakBit : 0));
  }

  function onKey(event, release) {
    wakeSound();
    const code = kScanCodes[event.code];
    if (code === undefined || !running()) {
      return;
    }
    event.preventDefault();
    if (paused || seeking() || event.repeat && release) {
      return;
    }
    sendScan(code, release);
  }

  // The on-screen keys: a press and its release, for a device without a keyboard.
  function pressKey(name) {
    wakeSound();
    if (running() && !paused && !seeking()) {
      sendScan(kScanCodes[name], false);
      sendScan(kScanCodes[name], true);
    }
  }

  // Sharp scaling: nearest-neighbour to the largest whole multiple that fits, then smooth to
  // the 4:3 picture.
  const source = document.createElement('canvas');
  const sourceContext = source.getContext('2d');
  const prescaled = document.createElement('canvas');
  const prescaledContext = prescaled.getContext('2d');
  const screen = canvas.getContext('2d');

  function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    const room = stage.getBoundingClientRect();
    let width = room.width;
    let height = width * 3 / 4;
    if (height > room.height) {
      height = room.height;
      width = height * 4 / 3;
    }
    canvas.style.width = Math.floor(width) + 'px';
    canvas.style.height = Math.floor(height) + 'px';
    canvas.width = Math.max(1, Math.floor(width * ratio));
    canvas.height = Math.max(1, Math.floor(height * ratio));
    if (lastShown >= 0) {
      present();
    } else {
      drawPreview();
    }
  }

  // The show's pictures before its start, fitted inside the 4:3 screen.
  function drawPreview() {
    if (!preview || lastShown >= 0) {
      return;
    }
    const scale = Math.min(canvas.width / preview.width, canvas.height / preview.height);
    const w = preview.width * scale;
    const h = preview.height * scale;
    screen.fillStyle = '#000';
    screen.fillRect(0, 0, canvas.width, canvas.height);
    screen.imageSmoothingEnabled = true;
    screen.drawImage(preview, (canvas.width - w) / 2, (canvas.height - h) / 2, w, h);
  }

  function present() {
    const whole = Math.max(1, Math.min(Math.floor(canvas.width / source.width),
                                       Math.floor(canvas.height / source.height)));
    if (prescaled.width !== source.width * whole || prescaled.height !== source.height * whole) {
      prescaled.width = source.width * whole;
      prescaled.height = source.height * whole;
    }
    prescaledContext.imageSmoothingEnabled = false;
    prescaledContext.drawImage(source, 0, 0, prescaled.width, prescaled.height);
    screen.imageSmoothingEnabled = true;
    screen.imageSmoothingQuality = 'high';
    screen.drawImage(prescaled, 0, 0, canvas.width, canvas.height);
  }

  // Draws the newest frame; counts the retraces drawn and those the display's own refresh
  // passed over (a 60 Hz display shows 6 of every 7 of the machine's 70 Hz).
  function draw() {
    const number = Module._korvelta_web_next_frame();
    if (number < 0) {
      return;
    }
    if (firstFrameMs < 0) {
      firstFrameMs = performance.now();  // from the navigation (the time origin)
      body.dataset.firstFrameMs = firstFrameMs.toFixed(0);
    }
    // Frames a seek went past were never the page's to draw.
    if (lastShown >= 0 && number > lastShown + 1 && !sought) {
      retracesNotDrawn += number - lastShown - 1;
    }
    sought = false;
    ++retracesDrawn;
    lastShown = number;
    body.dataset.shownFrame = String(number);
    const w = Module._korvelta_web_frame_width();
    const h = Module._korvelta_web_frame_height();
    const pixels = Module._korvelta_web_frame_pixels();
    if (source.width !== w || source.height !== h) {
      source.width = w;
      source.height = h;
    }
    const image = new ImageData(w, h);
    image.data.set(new Uint8Array(Module.wasmMemory.buffer, pixels, w * h * 4));
    sourceContext.putImageData(image, 0, 0);
    present();
  }

  function showFigures() {
    body.dataset.retracesDrawn = String(retracesDrawn);
    body.dataset.retracesNotDrawn = String(retracesNotDrawn);
    const missed = Module._korvelta_web_frames_missed();
    if (missed >= 0) {
      body.dataset.framesMissed = String(missed);
    }
    body.dataset.seekMs = String(Module._korvelta_web_last_seek_ms());
    if (lastShown >= 0) {
      linkAnchor.href = '#frame=' + lastShown;
    }
  }

  // The programs' console lines, into the console; a run-time error onto the page as well.
  function takeConsole() {
    const text = Module.UTF8ToString(Module._korvelta_web_console());
    if (!text) {
      return;
    }
    for (const line of text.replace(/\n$/, '').split('\n')) {
      console.log(line);
      if (/^Runtime error /.test(line)) {
        runErrors.push(line);
        say(paused ? 'Paused' : 'Running');
      }
    }
  }

  // The program's end: its last screen stays; seeks and a restart still go on from it.
  function finish() {
    takeConsole();
    const code = Module._korvelta_web_exit_code();
    const error = Module.UTF8ToString(Module._korvelta_web_error());
    draw();  // the closing screen stays
    if (headless) {
      try {
        document.getElementById('framelog').textContent = Module.FS.readFile(kFrameLog, { encoding: 'utf8' });
      } catch (e) {
        note('no frame log');
      }
    }
    showFigures();
    body.dataset.exitCode = String(code);
    body.dataset.state = 'ended';
    keyWait.hidden = true;
    if (audio) {
      audio.suspend().catch(() => {});
    }
    say('The show has ended (exit code ' + code + ')' + (error ? ': ' + error : ''));
  }

  // A seek or a restart from the last screen: the run goes on.
  function unfinish() {
    body.dataset.state = 'running';
    delete body.dataset.exitCode;
    if (audio && !paused) {
      audio.resume().catch(() => {});
    }
    say(paused ? 'Paused' : 'Running');
  }

  // What the module's transport stands at: pause, volume, a seek under way, its notices.
  function followTransport() {
    const nowSeeking = Module._korvelta_web_seeking() === 1;
    const landing = Module.UTF8ToString(Module._korvelta_web_landed());
    if (landing !== body.dataset.landed) {
      body.dataset.landed = landing;
      sought = true;
    }
    if (nowSeeking !== seeking()) {
      body.dataset.seeking = nowSeeking ? '1' : '0';
      sought = true;
      say(nowSeeking ? 'Seeking…' : paused ? 'Paused' : 'Running');
    }
    const text = Module.UTF8ToString(Module._korvelta_web_notice());
    if (text !== notice) {
      notice = text;
      showStatus();
    }
    const volume = Module._korvelta_web_volume();
    if (volume !== shownVolume) {
      shownVolume = volume;
      document.getElementById('volume').textContent = volume + '%';
      document.getElementById('mute').textContent = volume === 0 ? 'Unmute' : 'Mute';
      if (gain) {
        gain.gain.value = volume / 100;
      }
    }
  }

  let statsAt = 0;
  function loop() {
    try {
      Module._korvelta_web_tend();
      takeConsole();
      const ended = Module._korvelta_web_state() === iface.runStates.ended;
      if (ended && !endedShown) {
        endedShown = true;
        finish();
      } else if (!ended && endedShown) {
        endedShown = false;
        unfinish();
      }
      if (ended && headless) {
        return;
      }
      draw();
      followTransport();
      keyWait.hidden = ended || paused || Module._korvelta_web_key_wait() === 0;
      body.dataset.keyWait = keyWait.hidden ? '0' : '1';
      ensureSound();
      const now = performance.now();
      if (now - statsAt > kStatsEveryMs) {
        statsAt = now;
        showFigures();
      }
    } catch (e) {
      console.error(e);
    }
    if (headless) {
      setTimeout(loop, 20);  // a hidden or headless page may get no animation frames
    } else {
      requestAnimationFrame(loop);
    }
  }

  function ringAddress() {
    return Module._korvelta_web_sound_ring();
  }

  function ringRate() {
    const ring = ringAddress();
    if (!ring) {
      return 0;  // a seek is renewing the machine
    }
    return new Uint32Array(Module.wasmMemory.buffer, ring + iface.soundRing.rate.offset, 1)[0];
  }

  // The sound starts once the card's output has: a context at the card's own rate where the
  // browser makes one (it then resamples for the device), else the worklet's resampler.
  function ensureSound() {
    if (headless || soundFailed || audio || ringRate() === 0) {
      return;
    }
    const rate = ringRate();
    try {
      audio = new AudioContext({ sampleRate: rate, latencyHint: kSoundLatencyHint });
    } catch (e) {
      audio = new AudioContext({ latencyHint: kSoundLatencyHint });
    }
    body.dataset.soundRate = String(audio.sampleRate);
    connectSound(audio).catch((e) => {
      soundFailed = true;
      note(e.message);
      say(paused ? 'Paused' : 'Running');
    });
  }

  async function connectSound(context) {
    try {
      await context.audioWorklet.addModule('sound_worklet.js');
    } catch (e) {
      throw new Error('no sound: the sound player (sound_worklet.js) did not load from this site');
    }
    audioNode = new AudioWorkletNode(context, 'sound-ring-player',
                                     { numberOfInputs: 0, outputChannelCount: [2] });
    gain = new GainNode(context, { gain: Math.max(0, shownVolume) / 100 });
    audioNode.connect(gain);
    gain.connect(context.destination);
    audioNode.port.onmessage = (e) => soundFigures(e.data);
    audioNode.port.postMessage({ memory: Module.wasmMemory.buffer, ring: ringAddress(),
                                 fields: iface.soundRing, gate: Module._korvelta_web_sound_gate(),
                                 paused });
    wakeSound();
  }

  function soundFigures(figures) {
    if (figures.error) {
      soundFailed = true;
      note('no sound: ' + figures.error);
      return;
    }
    const latency = (audio.baseLatency || 0) + (audio.outputLatency || 0);
    body.dataset.soundFrames = String(figures.frames);
    body.dataset.soundLevel = figures.level.toFixed(5);
    body.dataset.soundSilentRuns = String(figures.silentRuns);
    body.dataset.soundDry = String(figures.dry);
    body.dataset.ringMs = (figures.queuedSeconds * 1000 + latency * 1000).toFixed(1);
    body.dataset.contextLatencyMs = (latency * 1000).toFixed(1);
  }

  // A browser without autoplay permission starts the sound at the viewer's first gesture.
  const kSoundWaits = 'the sound starts at your first click or key';
  function wakeSound() {
    if (!audio || audio.state === 'running' || paused) {
      return;
    }
    audio.resume().then(() => {
      if (notes.includes(kSoundWaits)) {
        notes.splice(notes.indexOf(kSoundWaits), 1);
        say(paused ? 'Paused' : 'Running');
      }
    }).catch(() => {});
    if (audio.state !== 'running') {
      note(kSoundWaits);
      if (running()) {
        say(paused ? 'Paused' : 'Running');
      }
    }
  }

  function setPaused(value) {
    if (!runBegun()) {
      return;
    }
    paused = value;
    Module._korvelta_web_pause(paused ? 1 : 0);
    if (audioNode) {
      audioNode.port.postMessage({ paused });
    }
    if (audio) {
      (paused ? audio.suspend() : audio.resume()).catch(() => {});
    }
    pauseButton.textContent = paused ? 'Resume' : 'Pause';
    body.dataset.paused = paused ? '1' : '0';
    say(paused ? 'Paused' : 'Running');
  }

  // Full screen with the show's Esc: the browser keeps Esc for leaving full screen unless the
  // page locks it (then holding Esc leaves).
  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
      return;
    }
    if (!player.requestFullscreen) {
      note('this browser has no full screen for pages');
      return;
    }
    player.requestFullscreen().then(() => {
      if (navigator.keyboard && navigator.keyboard.lock) {
        return navigator.keyboard.lock(['Escape']).then(
          () => { hint.textContent = 'Hold Esc to leave full screen'; },
          () => { hint.textContent = 'Esc leaves full screen; the Esc button gives the show its Esc'; });
      }
      hint.textContent = 'Esc leaves full screen; the Esc button gives the show its Esc';
      return undefined;
    }).catch(() => {});
  }

  // A link's moment (#t=1:23.5, #frame=N, #part=FILE) as pcrun --start-at takes it.
  function startPointOf(hash) {
    const link = new URLSearchParams(hash.replace(/^#/, ''));
    if (link.has('t')) {
      return link.get('t');
    }
    if (link.has('frame')) {
      return '@' + link.get('frame');
    }
    return link.get('part') || '';
  }

  // The run goes to a start point, in the forms of pcrun --start-at.
  function goTo(where) {
    Module.ccall('korvelta_web_go_to', null, ['string'], [where]);
  }

  // The show's parts, found by the module once (a straight run of the show, then back).
  function showParts() {
    parts.hidden = !parts.hidden;
    if (!parts.hidden) {
      Module._korvelta_web_find_chapters();
      fillParts();
    }
  }

  function fillParts() {
    const text = Module.UTF8ToString(Module._korvelta_web_chapters());
    if (!text) {
      if (!parts.hidden) {
        setTimeout(fillParts, 100);
      }
      return;
    }
    const list = JSON.parse(text);
    partList.textContent = '';
    for (const chapter of list.chapters) {
      const item = document.createElement('button');
      const name = document.createElement('span');
      name.textContent = chapter.name || chapter.file;
      const time = document.createElement('span');
      time.className = 'time';
      time.textContent = chapter.time;
      item.append(name, time);
      item.dataset.frame = String(chapter.frame);
      item.onclick = () => {
        parts.hidden = true;
        goTo('@' + chapter.frame);
      };
      item.addEventListener('mousedown', (e) => e.preventDefault());
      partList.appendChild(item);
    }
    body.dataset.parts = String(list.chapters.length);
  }

  function copyLink(event) {
    event.preventDefault();
    if (lastShown < 0) {
      return;
    }
    linkAnchor.href = '#frame=' + lastShown;  // the frame shown now, not at the last figures
    if (navigator.clipboard) {
      navigator.clipboard.writeText(linkAnchor.href).then(() => {
        linkAnchor.textContent = 'Copied';
        setTimeout(() => { linkAnchor.textContent = 'Link'; }, 1500);
      }, () => {});
    }
  }

  function start() {
    if (started) {
      return;
    }
    started = true;
    startButton.hidden = true;
    const keys = params.get('keys') || '';
    const limit = Number(params.get('limit') || '0');
    const error = Module.ccall('korvelta_web_start', 'string',
                               ['number', 'string', 'number', 'string', 'string'],
                               [headless ? 1 : 0, keys, limit, kFrameLog, startPointOf(location.hash)]);
    if (error) {
      say('Cannot start: ' + error);
      body.dataset.state = 'failed';
      return;
    }
    body.dataset.state = 'running';
    for (const button of document.querySelectorAll('#bar button')) {
      button.disabled = false;
    }
    say(headless ? 'Running in virtual time' : 'Running');
    loop();
  }

  // Every file of the site is fetched once, all at once, with their progress said: the
  // module's three (its scripts reach the workers as blobs, so no worker fetches them again),
  // the show directory's and the console fonts. A file the site lacks stays missing, so the
  // programs meet it as DOS would, and the page says so before the start.
  const loading = { received: 0, done: 0, missing: [] };
  const showFiles = kShowFiles.map((name) => ({ url: 'show/' + name, name }));
  const fontFiles = kFonts.map((f) => ({ url: 'fonts/' + f + '.psf.gz', name: f + '.psf.gz' }));
  const allFiles = kModuleFiles.map((name) => ({ url: name, name })).concat(showFiles, fontFiles);

  function sayProgress() {
    if (body.dataset.state === 'loading') {
      say('Loading the show: ' + loading.done + ' of ' + allFiles.length + ' files, ' +
          Math.round(loading.received / 1024) + ' KB');
    }
  }

  async function download(file) {
    let response;
    try {
      response = await fetch(file.url, { cache: 'no-cache' });
    } catch (e) {
      response = null;
    }
    if (!response || !response.ok) {
      loading.missing.push(file.url);
      return null;
    }
    const reader = response.body.getReader();
    const parts = [];
    let size = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) {
        break;
      }
      parts.push(value);
      size += value.length;
      loading.received += value.length;
      sayProgress();
    }
    const bytes = new Uint8Array(size);
    let at = 0;
    for (const part of parts) {
      bytes.set(part, at);
      at += part.length;
    }
    ++loading.done;
    sayProgress();
    return bytes;
  }

  let downloads = null;

  // The show directory's files into the module's memory, where the programs read them; the
  // console fonts into its file system, read once at the start.
  async function loadFiles() {
    const FS = Module.FS;
    FS.mkdirTree('/out');
    FS.mkdirTree('/usr/share/consolefonts');
    for (const file of fontFiles) {
      const bytes = await downloads.get(file.url);
      if (bytes) {
        FS.writeFile('/usr/share/consolefonts/' + file.name, bytes);
      }
    }
    for (const file of showFiles) {
      const bytes = await downloads.get(file.url);
      if (!bytes) {
        continue;
      }
      const at = Module._malloc(Math.max(1, bytes.length));
      new Uint8Array(Module.wasmMemory.buffer, at, bytes.length).set(bytes);
      Module.ccall('korvelta_web_add_file', null, ['string', 'number', 'number'],
                   [file.name, at, bytes.length]);
      Module._free(at);
    }
    return loading.missing.filter((url) => !kModuleFiles.includes(url)).sort();
  }

  async function ready() {
    clearTimeout(loadWatch);
    iface = JSON.parse(Module.UTF8ToString(Module._korvelta_web_interface()));
    let missing;
    try {
      missing = await loadFiles();
    } catch (e) {
      say('Cannot load the show: ' + e.message);
      body.dataset.state = 'failed';
      return;
    }
    body.dataset.missing = missing.join(' ');
    body.dataset.state = 'ready';
    if (params.get('autostart') === '1' || headless) {
      if (missing.length > 0) {
        note('missing from this site: ' + missing.join(', '));
      }
      start();
      return;
    }
    say(missing.length > 0
      ? 'Missing from this site: ' + missing.join(', ') + '. The show meets them as missing files'
      : 'Ready');
    startButton.hidden = false;
  }

  function loadFailed(what) {
    if (body.dataset.state !== 'loading') {
      return;
    }
    clearTimeout(loadWatch);
    say('Cannot load the show: ' + what);
    body.dataset.state = 'failed';
  }

  // The module from its downloads: the wasm handed over as bytes, the scripts as blobs.
  async function loadModule() {
    const [script, wasm, worker] = await Promise.all(kModuleFiles.map((f) => downloads.get(f)));
    const lacking = kModuleFiles.filter((f) => loading.missing.includes(f));
    if (lacking.length > 0) {
      loadFailed(lacking.join(', ') + ' missing from this site');
      return;
    }
    const scriptBlob = new Blob([script], { type: 'text/javascript' });
    const workerUrl = URL.createObjectURL(new Blob([worker], { type: 'text/javascript' }));
    Module.wasmBinary = wasm;
    Module.mainScriptUrlOrBlob = scriptBlob;
    Module.locateFile = (path) => (path === 'korvelta.worker.js' ? workerUrl : path);
    const element = document.createElement('script');
    element.src = URL.createObjectURL(scriptBlob);
    element.onerror = () => loadFailed('korvelta.js did not load');
    document.body.appendChild(element);
  }

  function watchLoading() {
    loadFailed('the module did not start within ' + kLoadPatienceMs / 1000 + ' s');
  }
  let loadWatch = 0;

  const missing = missingFeatures();
  if (missing.length > 0) {
    showUnsupported(missing);
    return;
  }
  fitCanvas();
  window.addEventListener('resize', fitCanvas);
  document.addEventListener('fullscreenchange', () => {
    if (!document.fullscreenElement) {
      hint.textContent = '';
      if (navigator.keyboard && navigator.keyboard.unlock) {
        navigator.keyboard.unlock();
      }
    }
    fitCanvas();
  });
  window.addEventListener('keydown', (e) => onKey(e, false));
  window.addEventListener('keyup', (e) => onKey(e, true));
  window.addEventListener('pointerdown', wakeSound);
  // Buttons never keep the focus: a key then goes to the show, never to a button.
  for (const button of document.querySelectorAll('button')) {
    button.addEventListener('mousedown', (e) => e.preventDefault());
  }
  startButton.onclick = start;
  pauseButton.onclick = () => setPaused(!paused);
  document.getElementById('step').onclick = () => {
    if (!paused) {
      setPaused(true);
    }
    Module._korvelta_web_step();
  };
  for (const button of document.querySelectorAll('[data-seek]')) {
    button.onclick = () => Module._korvelta_web_seek(iface.seeks[button.dataset.seek]);
  }
  document.getElementById('partsbutton').onclick = showParts;
  // A restart plays from the start, as a new run would.
  document.getElementById('restart').onclick = () => {
    hiddenPause = false;
    setPaused(false);
    Module._korvelta_web_restart();
  };
  document.getElementById('mute').onclick = () => Module._korvelta_web_toggle_mute();
  document.getElementById('quieter').onclick = () => Module._korvelta_web_step_volume(-1);
  document.getElementById('louder').onclick = () => Module._korvelta_web_step_volume(1);
  linkAnchor.onclick = copyLink;
  // A link to another moment of this page's show: the run goes there.
  window.addEventListener('hashchange', () => {
    const where = startPointOf(location.hash);
    if (runBegun() && where) {
      goTo(where);
    }
  });
  // A hidden tab stands still, and goes on when shown again (unless paused before).
  document.addEventListener('visibilitychange', () => {
    if (document.hidden && runBegun() && !paused && !headless) {
      hiddenPause = true;
      setPaused(true);
    } else if (!document.hidden && hiddenPause) {
      hiddenPause = false;
      setPaused(false);
    }
  });
  document.getElementById('fullscreen').onclick = toggleFullScreen;
  canvas.ondblclick = toggleFullScreen;
  for (const button of document.querySelectorAll('[data-key]')) {
    button.onclick = () => pressKey(button.dataset.key);
  }
  const image = new Image();
  image.onload = () => { preview = image; drawPreview(); };
  image.src = 'preview.jpg';

  window.Module = {
    print: (text) => console.log(text),
    printErr: (text) => {
      console.warn(text);
      if (/worker sent an error/.test(text)) {
        loadFailed('korvelta.worker.js did not load from this site');
      }
    },
    onRuntimeInitialized: ready,
    onAbort: (what) => {
      console.error(what);
      say('The show stopped: an internal error in the module');
      body.dataset.state = 'failed';
    },
  };
  downloads = new Map(allFiles.map((file) => [file.url, download(file)]));
  sayProgress();
  loadWatch = setTimeout(watchLoading, kLoadPatienceMs);
  loadModule();
})();

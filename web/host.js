// The page's host for the show: loads the module and the show directory's files, draws the
// published frames, turns keys into scan codes, plays the sound ring, pauses and resumes.
//
// URL parameters (for tests and for studying the show): keys=SCRIPT (as pcrun --keys),
// headless=1 (virtual time, every frame's hash logged into #framelog), limit=SECONDS of
// machine time, autostart=1 (no click).
'use strict';
(function () {
  const params = new URLSearchParams(location.search);
  const headless = params.get('headless') === '1';
  const body = document.body;
  const status = document.getElementById('status');
  const canvas = document.getElementById('screen');
  const stage = document.getElementById('stage');
  const startButton = document.getElementById('start');
  const pauseButton = document.getElementById('pause');
  // kShowFiles and kScanCodes come from tables.js, which the build writes.
  const kFonts = ['FullGreek-VGA16', 'Uni2-VGA16', 'FullGreek-VGA8', 'Uni2-VGA8'];
  const kFrameLog = '/out/frames.log';
  const opened = performance.now();
  const notes = [];
  let paused = false;
  let audio = null;
  let audioNode = null;
  let firstFrameMs = -1;

  function say(text) {
    status.textContent = [text].concat(notes).join(' · ');
  }

  // What a browser lacks to run the show, in words.
  function missingFeatures() {
    const missing = [];
    if (typeof SharedArrayBuffer === 'undefined' || !self.crossOriginIsolated) {
      missing.push('shared memory (SharedArrayBuffer, which needs a cross-origin isolated page)');
    }
    try {
      const memory = new WebAssembly.Memory({ initial: 1, maximum: 1, shared: true });
      if (typeof SharedArrayBuffer === 'undefined' || !(memory.buffer instanceof SharedArrayBuffer)) {
        throw new Error('not shared');
      }
    } catch (e) {
      missing.push('WebAssembly threads');
    }
    return missing;
  }

  function showUnsupported(missing) {
    const message = document.getElementById('message');
    message.hidden = false;
    stage.hidden = true;
    message.innerHTML =
      '<h2>This browser cannot run the show here</h2><p>Missing: ' + missing.join('; ') + '.</p>' +
      '<p>The page needs shared memory between its workers, which browsers give only to a page ' +
      'served with these two headers:</p><pre>Cross-Origin-Opener-Policy: same-origin\n' +
      'Cross-Origin-Embedder-Policy: require-corp</pre><p>Serve this directory with ' +
      '<code>python3 serve.py</code> (it sends them), or set them on your web server, and ' +
      'open the page again in a current browser.</p>';
    say('Cannot run: ' + missing.join('; '));
    body.dataset.state = 'unsupported';
  }

  const kExtendedPrefix = 0xE0;
  const kBreakBit = 0x80;

  function onKey(event, release) {
    const code = kScanCodes[event.code];
    if (code === undefined || body.dataset.state !== 'running') {
      return;
    }
    event.preventDefault();
    if (code & 0x100) {
      Module._korvelta_web_key(kExtendedPrefix);
    }
    Module._korvelta_web_key((code & 0xFF) | (release ? kBreakBit : 0));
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
  }

  function draw() {
    const number = Module._korvelta_web_next_frame();
    if (number < 0) {
      return;
    }
    if (firstFrameMs < 0) {
      firstFrameMs = performance.now() - opened;
      body.dataset.firstFrameMs = firstFrameMs.toFixed(0);
    }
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
    const whole = Math.max(1, Math.min(Math.floor(canvas.width / w), Math.floor(canvas.height / h)));
    if (prescaled.width !== w * whole || prescaled.height !== h * whole) {
      prescaled.width = w * whole;
      prescaled.height = h * whole;
    }
    prescaledContext.imageSmoothingEnabled = false;
    prescaledContext.drawImage(source, 0, 0, prescaled.width, prescaled.height);
    screen.imageSmoothingEnabled = true;
    screen.imageSmoothingQuality = 'high';
    screen.drawImage(prescaled, 0, 0, canvas.width, canvas.height);
  }

  function finish() {
    const code = Module._korvelta_web_exit_code();
    const error = Module.UTF8ToString(Module._korvelta_web_error());
    draw();  // the closing screen stays
    if (headless) {
      try {
        document.getElementById('framelog').textContent = Module.FS.readFile(kFrameLog, { encoding: 'utf8' });
      } catch (e) {
        notes.push('no frame log: ' + e);
      }
    }
    body.dataset.exitCode = String(code);
    body.dataset.framesMissed = String(Module._korvelta_web_frames_missed());
    body.dataset.state = 'ended';
    pauseButton.disabled = true;
    if (audio) {
      audio.suspend();
    }
    say('The show has ended (exit code ' + code + ')' + (error ? ': ' + error : ''));
  }

  function loop() {
    if (Module._korvelta_web_state() === 2) {
      finish();
      return;
    }
    if (!paused) {
      draw();
    }
    if (headless) {
      setTimeout(loop, 20);  // a hidden or headless page may get no animation frames
    } else {
      requestAnimationFrame(loop);
    }
  }

  async function startSound() {
    if (headless) {
      return;
    }
    try {
      audio = new AudioContext({ latencyHint: 'interactive' });
      await audio.audioWorklet.addModule('sound_worklet.js');
      audioNode = new AudioWorkletNode(audio, 'sound-ring-player', { outputChannelCount: [2] });
      audioNode.connect(audio.destination);
      const at = Module._korvelta_web_sound_layout() >> 2;
      const layout = Array.from(Module.HEAPU32.subarray(at, at + 7));
      audioNode.port.postMessage({ memory: Module.wasmMemory.buffer, layout });
      await audio.resume();
    } catch (e) {
      notes.push('no sound: ' + e.message);
    }
  }

  function setPaused(value) {
    if (body.dataset.state !== 'running') {
      return;
    }
    paused = value;
    Module._korvelta_web_pause(paused ? 1 : 0);
    if (audioNode) {
      audioNode.port.postMessage({ paused });
    }
    pauseButton.textContent = paused ? 'Resume' : 'Pause';
    body.dataset.paused = paused ? '1' : '0';
    say(paused ? 'Paused' : 'Running');
  }

  async function start() {
    startButton.hidden = true;
    const keys = params.get('keys') || '';
    const limit = Number(params.get('limit') || '0');
    const error = Module.ccall('korvelta_web_start', 'string', ['number', 'string', 'number', 'string'],
                               [headless ? 1 : 0, keys, limit, kFrameLog]);
    if (error) {
      say('Cannot start: ' + error);
      body.dataset.state = 'failed';
      return;
    }
    body.dataset.state = 'running';
    pauseButton.disabled = false;
    say(headless ? 'Running in virtual time' : 'Running');
    await startSound();
    loop();
  }

  // The show directory's files and the console fonts into the module's file system. A file
  // the server does not have stays missing, so the programs meet it as DOS would.
  async function loadFiles() {
    const FS = Module.FS;
    FS.mkdirTree('/show');
    FS.mkdirTree('/out');
    FS.mkdirTree('/usr/share/consolefonts');
    for (let i = 0; i < Module._korvelta_web_program_count(); ++i) {
      const path = '/show/' + Module.UTF8ToString(Module._korvelta_web_program_name(i));
      FS.writeFile(path, 'a program of this page\n');
      FS.chmod(path, 0o755);
    }
    const fetches = kShowFiles.map((name) => ['show/' + name, '/show/' + name])
      .concat(kFonts.map((f) => ['fonts/' + f + '.psf.gz', '/usr/share/consolefonts/' + f + '.psf.gz']));
    await Promise.all(fetches.map(async ([url, path]) => {
      const response = await fetch(url);
      if (!response.ok) {
        notes.push(url + ' missing on the server (' + response.status + ')');
        return;
      }
      FS.writeFile(path, new Uint8Array(await response.arrayBuffer()));
    }));
  }

  async function ready() {
    try {
      await loadFiles();
    } catch (e) {
      say('Cannot load the show: ' + e.message);
      body.dataset.state = 'failed';
      return;
    }
    body.dataset.state = 'ready';
    if (params.get('autostart') === '1' || headless) {
      start();
    } else {
      say('Ready');
      startButton.hidden = false;
      startButton.onclick = start;
      canvas.onclick = start;
    }
  }

  const missing = missingFeatures();
  if (missing.length > 0) {
    showUnsupported(missing);
    return;
  }
  fitCanvas();
  window.addEventListener('resize', fitCanvas);
  document.addEventListener('fullscreenchange', fitCanvas);
  window.addEventListener('keydown', (e) => onKey(e, false));
  window.addEventListener('keyup', (e) => onKey(e, true));
  pauseButton.onclick = () => setPaused(!paused);
  document.getElementById('fullscreen').onclick = () => stage.requestFullscreen();
  canvas.ondblclick = () => stage.requestFullscreen();

  window.Module = {
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onRuntimeInitialized: ready,
    onAbort: (what) => { say('The show stopped: ' + what); body.dataset.state = 'failed'; },
  };
  say('Loading…');
  const script = document.createElement('script');
  script.src = 'korvelta.js';
  script.onerror = () => { say('Cannot load korvelta.js'); body.dataset.state = 'failed'; };
  document.body.appendChild(script);
})();

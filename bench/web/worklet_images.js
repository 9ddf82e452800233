// The worklet's resampler on a test tone: how far under the tone its images lie, when the
// browser plays the card's rate through a context at another rate.
//
// Usage: node bench/web/worklet_images.js   (no browser: the worklet's globals are stood in)
'use strict';
const fs = require('fs');
const path = require('path');
const vm = require('vm');

const kOutputRate = 48000;
const kCardRate = 20000;
const kTones = [1000, 5000, 8000];
const kSeconds = 1;
const kQuantum = 128;

function runWorklet(tone) {
  let Player = null;
  const sandbox = {
    sampleRate: kOutputRate, Atomics, BigInt, BigUint64Array, Uint8Array, Uint32Array,
    Float32Array, Math, Number, Object, Infinity,
    AudioWorkletProcessor: class { constructor() { this.port = { postMessage() {} }; } },
    registerProcessor: (name, cls) => { Player = cls; },
  };
  vm.runInNewContext(fs.readFileSync(path.join(__dirname, '../../web/sound_worklet.js'), 'utf8'), sandbox);
  // A ring of our own, laid out as the fields say: counters, format, the gate, then the data.
  const ringBytes = 1 << 16;
  const memory = new SharedArrayBuffer(64 + ringBytes);
  const fields = { written: { offset: 0, bytes: 8 }, consumed: { offset: 8, bytes: 8 },
    rate: { offset: 16, bytes: 4 }, channels: { offset: 20, bytes: 1 }, bits: { offset: 21, bytes: 1 },
    data: { offset: 64, bytes: ringBytes } };
  const words = new BigUint64Array(memory);
  const bytes = new Uint8Array(memory);
  new Uint32Array(memory)[4] = kCardRate;
  bytes[20] = 1;
  bytes[21] = 16;
  const player = new Player();
  const kGate = 24;  // two words after the format: never held here
  player.attach(memory, 0, fields, kGate);
  const out = [];
  let made = 0;
  let owed = 0;
  for (let q = 0; q < kSeconds * kOutputRate / kQuantum + 40; ++q) {
    owed += kQuantum * kCardRate / kOutputRate;
    while (owed >= 1) {
      const v = Math.round(Math.sin(2 * Math.PI * tone * made / kCardRate) * 16000);
      const at = 64 + (made * 2) % ringBytes;
      bytes[at] = v & 0xFF;
      bytes[at + 1] = (v >> 8) & 0xFF;
      ++made;
      words[0] = BigInt(made * 2);
      owed -= 1;
    }
    const left = new Float32Array(kQuantum);
    const right = new Float32Array(kQuantum);
    player.process([], [[left, right]]);
    if (q >= 40) {
      out.push(...left);
    }
  }
  return out;
}

// Level at frequency f of x under a Blackman-Harris window, in dB: the most within the
// worklet's shade of speed (it plays up to 0.2 % fast or slow to keep its queue short).
const kSpeedSpan = 0.002;
const kSearchSteps = 10;
function level(x, f) {
  let most = -Infinity;
  for (let k = -kSearchSteps; k <= kSearchSteps; ++k) {
    most = Math.max(most, levelAt(x, f * (1 + (kSpeedSpan * k) / kSearchSteps)));
  }
  return most;
}

function levelAt(x, f) {
  let re = 0;
  let im = 0;
  let norm = 0;
  const n = x.length;
  for (let i = 0; i < n; ++i) {
    const t = (2 * Math.PI * i) / (n - 1);
    const w = 0.35875 - 0.48829 * Math.cos(t) + 0.14128 * Math.cos(2 * t) - 0.01168 * Math.cos(3 * t);
    re += x[i] * w * Math.cos((2 * Math.PI * f * i) / kOutputRate);
    im -= x[i] * w * Math.sin((2 * Math.PI * f * i) / kOutputRate);
    norm += w;
  }
  return 20 * Math.log10(Math.hypot(re, im) / norm + 1e-12);
}

for (const tone of kTones) {
  const out = runWorklet(tone);
  const main = level(out, tone);
  // The images about each multiple of the card's rate, folded into the output's band.
  const fold = (f) => { const g = f % kOutputRate; return g > kOutputRate / 2 ? kOutputRate - g : g; };
  const images = [kCardRate - tone, kCardRate + tone, 2 * kCardRate - tone].map(fold);
  const worst = Math.max(...images.map((f) => level(out, f)));
  console.log(`tone ${main.toFixed(1)} dB; ${tone} Hz at ${kCardRate} Hz into ${kOutputRate} Hz: images ` +
              `${(main - worst).toFixed(1)} dB under the tone (at ${images.join(', ')} Hz)`);
}

// Plays the machine's sound output ring straight out of the module's shared memory.
//
// The ring holds the card's samples (8-bit unsigned or 16-bit signed, mono or stereo) at the
// card's rate. The page makes its context at that rate where the browser lets it (the browser
// then resamples for the device); at another rate, and for the shade of speed that keeps the
// queue short, a windowed-sinc filter resamples, so that no image of the card's band reaches
// the output. When more has piled up than a short buffer (the page was held up), the oldest
// is dropped, so the sound keeps up with the picture.
// The field offsets and widths come from the module (web/page_interface.h).
// The queue is held near a target by playing a shade faster or slower (the card's clock and
// the device's drift apart, and the writer comes in bursts): the control watches the least
// the queue holds over a window, which is what the bursts leave standing.
const kWindowSeconds = 0.5;
const kTargetLeastSeconds = 0.01;  // the least the queue should hold before the next burst
const kSpeedPerSecond = 0.2;        // speed change per second of error
const kMostSpeedChange = 0.002;     // at most a fifth of a percent (3.5 cents)
const kDropAboveSeconds = 0.12;     // a queue longer than this (the page was held up) is cut
const kRefillSeconds = 0.008;       // after running dry, wait for this much before playing again
const kHalfTaps = 24;            // the resampler's reach each side, in source samples
const kPhases = 512;
const kKaiserBeta = 9;
const kFiguresEvery = 0.5;       // seconds of output between reports to the page
const kSilentRun = 128;          // output samples of exact zero that count as a run of silence

function besselI0(x) {
  let sum = 1;
  let term = 1;
  for (let k = 1; k < 40; ++k) {
    term *= (x / (2 * k)) * (x / (2 * k));
    sum += term;
  }
  return sum;
}

// taps[phase][k]: the weight of source sample floor(p) - kHalfTaps + 1 + k at fraction phase.
function sincTable(cutoff) {
  const width = 2 * kHalfTaps;
  const table = new Float32Array((kPhases + 1) * width);
  const norm = besselI0(kKaiserBeta);
  for (let phase = 0; phase <= kPhases; ++phase) {
    const frac = phase / kPhases;
    for (let k = 0; k < width; ++k) {
      const t = k - kHalfTaps + 1 - frac;
      const x = t / kHalfTaps;
      const window = Math.abs(x) >= 1 ? 0 : besselI0(kKaiserBeta * Math.sqrt(1 - x * x)) / norm;
      const arg = Math.PI * cutoff * t;
      table[phase * width + k] = cutoff * (t === 0 ? 1 : Math.sin(arg) / arg) * window;
    }
  }
  return table;
}

class SoundRingPlayer extends AudioWorkletProcessor {
  constructor() {
    super();
    this.ready = false;
    this.paused = false;
    this.dry = true;      // nothing to play: wait for a little before playing again
    this.short = false;   // the quantum just made ran out of samples
    this.dryCount = 0;    // times the ring ran dry once the sound had started
    this.started = false;  // the first sample above silence has gone out
    this.zeros = 0;
    this.silentRuns = 0;
    this.frames = 0;      // source frames taken
    this.energy = 0;
    this.energyCount = 0;
    this.sinceFigures = 0;
    this.position = 0;    // the resampler's fraction of a source frame
    this.history = null;  // the resampler's last source frames, per channel
    this.tableRate = 0;
    this.windowLeast = Infinity;
    this.windowQuanta = 0;
    this.speed = 1;
    this.port.onmessage = (e) => {
      if (e.data.fields) {
        this.attach(e.data.memory, e.data.ring, e.data.fields, e.data.gate);
      }
      if ('paused' in e.data) {
        this.paused = e.data.paused;
      }
    };
  }

  // gate: two 32-bit words of the module's, held then busy. While held (a seek renews the
  // machine under the ring) the player keeps off the ring; busy tells the seek it is reading.
  attach(memory, ring, fields, gate) {
    const widths = { written: 8, consumed: 8, rate: 4, channels: 1, bits: 1 };
    for (const name of Object.keys(widths)) {
      if (!fields[name] || fields[name].bytes !== widths[name]) {
        this.port.postMessage({ error: 'the sound ring\'s ' + name + ' is not as this player reads it' });
        return;
      }
    }
    this.bytes = new Uint8Array(memory);
    this.words = new BigUint64Array(memory);
    this.u32 = new Uint32Array(memory);
    this.data = ring + fields.data.offset;
    this.size = fields.data.bytes;
    this.writtenAt = (ring + fields.written.offset) >> 3;
    this.consumedAt = (ring + fields.consumed.offset) >> 3;
    this.rateAt = (ring + fields.rate.offset) >> 2;
    this.channelsAt = ring + fields.channels.offset;
    this.bitsAt = ring + fields.bits.offset;
    this.heldAt = gate >> 2;
    this.busyAt = (gate >> 2) + 1;
    this.ready = true;
  }

  // Source frame i of the queue (from consumed), channel c, as -1..1.
  sample(consumed, i, c) {
    const at = Number((consumed + BigInt(i * this.frameBytes + c * this.sampleBytes)) %
                      BigInt(this.size));
    if (this.sampleBytes === 1) {
      return (this.bytes[this.data + at] - 128) / 128;
    }
    const v = this.bytes[this.data + at] | (this.bytes[this.data + (at + 1) % this.size] << 8);
    return (v >= 32768 ? v - 65536 : v) / 32768;
  }

  process(inputs, outputs) {
    const out = outputs[0];
    const left = out[0];
    const right = out[1] || out[0];
    if (!this.ready || this.paused) {
      return true;
    }
    Atomics.store(this.u32, this.busyAt, 1);
    try {
      if (Atomics.load(this.u32, this.heldAt) === 0) {
        this.play(left, right);
      }
    } finally {
      Atomics.store(this.u32, this.busyAt, 0);
    }
    return true;
  }

  play(left, right) {
    const rate = this.u32[this.rateAt];
    const channels = this.bytes[this.channelsAt];
    const bits = this.bytes[this.bitsAt];
    if (rate === 0 || channels === 0 || (bits !== 8 && bits !== 16)) {
      return;
    }
    this.sampleBytes = bits / 8;
    this.frameBytes = channels * this.sampleBytes;
    const written = Atomics.load(this.words, this.writtenAt);
    let consumed = Atomics.load(this.words, this.consumedAt);
    let available = Math.floor(Number(written - consumed) / this.frameBytes);
    const drop = this.trim(available, rate, left.length);
    consumed += BigInt(drop * this.frameBytes);
    available -= drop;
    if (this.dry && available >= rate * kRefillSeconds) {
      this.dry = false;
    }
    let taken = 0;
    if (!this.dry) {
      this.short = false;
      taken = this.resample(consumed, available, left, right, channels, rate);
      if (this.short) {
        this.dry = true;
        if (this.started) {
          ++this.dryCount;
        }
      }
    } else {
      left.fill(0);
      right.fill(0);
    }
    Atomics.store(this.words, this.consumedAt, consumed + BigInt(taken * this.frameBytes));
    this.frames += taken;
    this.measure(left, Number(written - consumed) / this.frameBytes - taken, rate);
  }

  // How many of the oldest frames to skip before this quantum; sets the speed for the next.
  trim(available, rate, quantum) {
    if (available > rate * kDropAboveSeconds) {
      this.windowLeast = Infinity;
      this.windowQuanta = 0;
      return available - Math.ceil(rate * kTargetLeastSeconds * 2);
    }
    this.windowLeast = Math.min(this.windowLeast, available);
    this.windowQuanta += 1;
    if (this.windowQuanta * quantum >= sampleRate * kWindowSeconds) {
      const error = this.windowLeast / rate - kTargetLeastSeconds;
      this.speed = 1 + Math.max(-kMostSpeedChange, Math.min(kMostSpeedChange, error * kSpeedPerSecond));
      this.windowLeast = Infinity;
      this.windowQuanta = 0;
    }
    return 0;
  }

  // Band-limited: each output sample is the source's kHalfTaps neighbours each side through
  // a Kaiser-windowed sinc cut at the lower of the two rates' half.
  resample(consumed, available, left, right, channels, rate) {
    const width = 2 * kHalfTaps;
    if (this.tableRate !== rate) {
      this.table = sincTable(Math.min(1, sampleRate / rate) * 0.94);
      this.tableRate = rate;
      this.history = [new Float32Array(width), new Float32Array(width)];
    }
    const step = (rate / sampleRate) * this.speed;
    let taken = 0;
    for (let i = 0; i < left.length; ++i) {
      this.position += step;
      while (this.position >= 1) {
        if (taken >= available) {
          left.fill(0, i);
          right.fill(0, i);
          this.position = 0;
          this.short = true;
          return taken;
        }
        for (let c = 0; c < 2; ++c) {
          const h = this.history[c];
          h.copyWithin(0, 1);
          h[width - 1] = this.sample(consumed, taken, c < channels ? c : 0);
        }
        ++taken;
        this.position -= 1;
      }
      const p = this.position * kPhases;
      const phase = Math.floor(p);
      const mix = p - phase;
      // The point drawn lies position past history[kHalfTaps - 1]: a delay of kHalfTaps.
      const a = phase * width;
      const b = a + width;
      let l = 0;
      let r = 0;
      for (let k = 0; k < width; ++k) {
        const w = this.table[a + k] + (this.table[b + k] - this.table[a + k]) * mix;
        l += this.history[0][k] * w;
        r += this.history[1][k] * w;
      }
      left[i] = l;
      right[i] = r;
    }
    return taken;
  }

  measure(left, queued, rate) {
    for (let i = 0; i < left.length; ++i) {
      const v = left[i];
      if (v !== 0) {
        this.started = true;
        this.zeros = 0;
      } else if (this.started && ++this.zeros === kSilentRun) {
        ++this.silentRuns;
      }
      this.energy += v * v;
    }
    this.energyCount += left.length;
    this.sinceFigures += left.length;
    if (this.sinceFigures >= sampleRate * kFiguresEvery) {
      this.port.postMessage({
        frames: this.frames, level: Math.sqrt(this.energy / this.energyCount),
        silentRuns: this.silentRuns, dry: this.dryCount, queuedSeconds: Math.max(0, queued) / rate,
      });
      this.sinceFigures = 0;
      this.energy = 0;
      this.energyCount = 0;
    }
  }
}

registerProcessor('sound-ring-player', SoundRingPlayer);

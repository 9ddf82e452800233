// Plays the machine's sound output ring straight out of the module's shared memory.
//
// The ring holds the card's samples (8-bit unsigned or 16-bit signed, mono or stereo) at the
// card's rate; each render quantum takes what it needs, each sample held to the context's
// rate. When more has piled up than a short buffer (the page was busy), the oldest is
// dropped, so the sound keeps up with the picture.
const kKeepSeconds = 0.05;

class SoundRingPlayer extends AudioWorkletProcessor {
  constructor() {
    super();
    this.layout = null;
    this.position = 0;  // fractional source frame between the last two taken
    this.last = [0, 0];
    this.paused = false;
    this.port.onmessage = (e) => {
      if (e.data.layout) {
        this.attach(e.data.memory, e.data.layout);
      }
      if ('paused' in e.data) {
        this.paused = e.data.paused;
      }
    };
  }

  attach(memory, layout) {
    this.bytes = new Uint8Array(memory);
    this.words = new BigUint64Array(memory);
    this.u32 = new Uint32Array(memory);
    this.layout = layout;
  }

  process(inputs, outputs) {
    const out = outputs[0];
    if (!this.layout || this.paused) {
      return true;
    }
    const [data, size, writtenAt, consumedAt, rateAt, channelsAt, bitsAt] = this.layout;
    const rate = this.u32[rateAt >> 2];
    const channels = this.bytes[channelsAt];
    const bits = this.bytes[bitsAt];
    if (rate === 0 || channels === 0) {
      return true;
    }
    const frameBytes = channels * bits / 8;
    const written = Atomics.load(this.words, writtenAt >> 3);
    let consumed = Atomics.load(this.words, consumedAt >> 3);
    let available = Number(written - consumed) / frameBytes;
    const keep = Math.ceil(rate * kKeepSeconds);
    if (available > 4 * keep) {
      consumed += BigInt((available - keep) * frameBytes);
      available = keep;
    }
    const step = rate / sampleRate;
    const sample = (frame, channel) => {
      const at = data + Number((consumed + BigInt(frame * frameBytes + channel * bits / 8)) % BigInt(size));
      if (bits === 8) {
        return (this.bytes[at] - 128) / 128;
      }
      const v = this.bytes[at] | (this.bytes[(at + 1 - data) % size + data] << 8);
      return (v >= 32768 ? v - 65536 : v) / 32768;
    };
    const left = out[0];
    const right = out[1] || out[0];
    let taken = 0;
    for (let i = 0; i < left.length; ++i) {
      this.position += step;
      while (this.position >= 1 && taken < available) {
        this.last = [sample(taken, 0), sample(taken, channels > 1 ? 1 : 0)];
        ++taken;
        this.position -= 1;
      }
      if (this.position >= 1) {
        this.position = 0;  // ran dry: silence until more comes
        this.last = [0, 0];
      }
      left[i] = this.last[0];
      right[i] = this.last[1];
    }
    Atomics.store(this.words, consumedAt >> 3, consumed + BigInt(taken * frameBytes));
    return true;
  }
}

registerProcessor('sound-ring-player', SoundRingPlayer);

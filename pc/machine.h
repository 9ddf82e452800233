// The machine: one shared memory block that every program of a run maps.
//
// The first program of a run (pcrun) creates it; every program EXECed inside the run shares
// the same memory (pc/platform.h says how), so video memory, the DAC, the keyboard, the
// clock and the sound output outlive each program as they outlive a DOS program on a PC.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "pc/futex.h"

namespace pc {

inline constexpr uint32_t kMachineMagic = 0x4B4F5256;  // "KORV"
inline constexpr uint32_t kMachineVersion = 16;

inline constexpr size_t kVgaMemoryBytes = 256 * 1024;
inline constexpr size_t kTextMemoryBytes = 32 * 1024;
inline constexpr int kScanQueueSize = 256;
inline constexpr int kBiosKeyBufferSize = 16;
inline constexpr int kMaxScriptedKeys = 8192;
inline constexpr int kMaxAnswers = 256;
inline constexpr int kFrameSlots = 32;
inline constexpr int kGraphicsWidth = 320;
inline constexpr int kGraphicsHeight = 200;
inline constexpr int kTextWidth = 720;
inline constexpr int kTextHeight = 400;
inline constexpr size_t kSoundRingBytes = 1 << 20;

enum class CpuClass : uint8_t { i8086 = 0, i286 = 1, i386 = 2 };
enum class Adapter : uint8_t { vga = 0, ega = 1 };
enum class SoundCard : uint8_t { none, sb, sbpro, sb16, pas, pasplus, pas16, aria, gus };

struct SoundCardConfig {
    SoundCard card = SoundCard::sb16;
    uint16_t port = 0x220;
    uint8_t irq = 7;
    uint8_t dma = 1;
    uint8_t high_dma = 5;
    uint8_t virtual_dma = 0;  // the machine offers virtual DMA services
};

struct MachineConfig {
    // The run starts in virtual time: machine time runs as fast as the programs let it, never
    // waiting for the host's clock.
    uint8_t virtual_time = 0;
    // A window shows the run: a run that starts in virtual time (a replay) may turn to real time.
    uint8_t window = 0;
    CpuClass cpu = CpuClass::i386;
    Adapter adapter = Adapter::vga;
    SoundCardConfig sound;
    int64_t start_time_of_day_ns = 12LL * 3600 * 1000000000;  // 12:00:00.00
    int64_t max_machine_ns = 0;                               // 0: no limit
    uint8_t audio_device = 1;                                 // the host plays the sound ring
    uint8_t console_echo = 1;  // the programs' DOS text goes to standard output as well
};

struct VgaRegisters {
    uint8_t sequencer_index = 0;
    uint8_t sequencer[8] = {};
    uint8_t graphics_index = 0;
    uint8_t graphics[16] = {};
    uint8_t crtc_index = 0;
    uint8_t crtc[32] = {};
    uint8_t attribute_index = 0;
    uint8_t attribute_flip_flop = 0;  // 0: next write to 3C0h is an index
    uint8_t attribute[32] = {};
    uint8_t dac_write_index = 0;
    uint8_t dac_read_index = 0;
    uint8_t dac_write_component = 0;
    uint8_t dac_read_component = 0;
    uint8_t dac_pending[3] = {};
    uint8_t dac_pel_mask = 0xFF;
    uint8_t dac[768] = {};
    uint8_t video_mode = 3;
};

struct TextState {
    uint8_t cursor_row = 0;
    uint8_t cursor_col = 0;
    uint8_t cursor_visible = 1;
    uint8_t graphics_color = 15;  // teletype colour in graphics modes
};

struct KeyboardState {
    std::atomic<uint32_t> queue_head{0};  // written by the consumer
    std::atomic<uint32_t> queue_tail{0};  // written by the producer
    uint8_t queue[kScanQueueSize] = {};
    uint8_t data_latch = 0;  // what port 60h reads
    uint8_t control_61 = 0;  // port 61h
    uint8_t in_service = 0;  // interrupt controller: IRQ 1 awaits its end-of-interrupt
    uint16_t bios_buffer[kBiosKeyBufferSize] = {};
    uint8_t bios_head = 0;
    uint8_t bios_tail = 0;
    uint8_t shift_state = 0;  // BIOS flag byte: bit 0/1 shift, 2 ctrl, 3 alt, 6 caps lock
    uint8_t extended_prefix = 0;
    std::atomic<uint32_t> arrivals{0};     // futex word: bumped whenever a code is queued
    std::atomic<int32_t> key_wait_pid{0};  // the program waiting in interrupt 16h for a key
};

struct ScriptedKey {
    int64_t time_ns;  // machine time at which the code arrives
    uint8_t scan_code;
    uint8_t road = 0;  // a key of the viewer's journal (a seek's road), not of the command line
};

struct KeyScript {
    int32_t count = 0;
    int32_t next = 0;
    int64_t exhausted_enter_ns = -1;  // pending automatic Enter once the script has run out
    // The viewer took a road of its own here: the journal's keys from here on are not played.
    std::atomic<int64_t> road_ends_ns{INT64_MAX};
    ScriptedKey keys[kMaxScriptedKeys];
};

inline constexpr int kLiveKeySlots = 256;

// Keys typed in the window or the page. The clock takes them at its next step and stamps them
// with that step's machine time, so a replay that scripts them at their stamps takes them at
// the same step.
struct LiveKeys {
    std::atomic<int64_t> posted{0};     // written by the host
    std::atomic<int64_t> taken{0};      // stamped and queued, by the program that moves the clock
    std::atomic<int64_t> journaled{0};  // read back by the host with their stamps
    ScriptedKey keys[kLiveKeySlots];
};

// How far a run in virtual time goes and how it answers key waits (pc/replay.h).
struct ReplayState {
    std::atomic<int64_t> until_ns{INT64_MAX};  // virtual time stops here
    int32_t until_start = -1;                  // or at the first frame of this program start
    uint8_t answer_waits = 1;  // a key wait past the script's end is answered (Enter)
    uint8_t unseen = 0;        // nobody looks at the frames before the stop: none is drawn
    int32_t answered = 0;      // the answers given, make and break, for the host's journal
    ScriptedKey answers[kMaxAnswers];
};

struct ClockState {
    // Machine time. It moves only where a program waits; in real time each step also waits
    // for the host's clock to reach it.
    std::atomic<int64_t> virtual_ns{0};
    int64_t host_epoch_ns = 0;            // host monotonic time at machine time 0 (real time)
    std::atomic<int64_t> last_frame{-1};  // newest frame number published
    // Real time: retraces the machine reached a whole frame or more after the host's clock.
    std::atomic<int64_t> frames_missed{0};
    std::atomic<int64_t> most_behind_ns{0};  // real time: the furthest the machine fell behind
    WakeWord moved;                          // signalled when the clock reaches wake_at_ns
    std::atomic<int64_t> wake_at_ns{INT64_MAX};
    std::atomic<int32_t> ended_pid{0};  // the program that ended last; signalled on moved
    std::atomic<uint8_t> stop{0};       // the run is over: every wait returns, programs end
    // Real time: the host's clock calls for machine time rate_machine_ns + (host -
    // rate_host_ns) x rate_eighths / 8, the three read together under rate_sequence (odd while
    // pcrun changes them).
    std::atomic<uint32_t> rate_sequence{0};
    std::atomic<int64_t> rate_machine_ns{0};
    std::atomic<int64_t> rate_host_ns{0};
    std::atomic<int32_t> rate_eighths{8};
    // Machine time runs as fast as the programs let it; a replay's end turns it to real time.
    std::atomic<uint8_t> virtual_time{0};
};

enum class FrameKind : uint8_t { graphics = 0, text = 1 };

struct FrameSlot {
    std::atomic<uint32_t> sequence{0};  // odd while being written
    int64_t number = 0;
    FrameKind kind = FrameKind::graphics;
    uint8_t video_mode = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t palette[768] = {};  // 6-bit DAC values
    uint8_t pixels[kTextWidth * kTextHeight] = {};
};

struct FrameRing {
    std::atomic<int64_t> written{0};   // frames published so far
    std::atomic<int64_t> consumed{0};  // frames the recorder has taken (headless only)
    WakeWord wake;                     // both sides
    FrameSlot slots[kFrameSlots];
};

struct SoundFormat {
    uint32_t rate = 0;  // 0: the card's output has not started
    uint8_t channels = 0;
    uint8_t bits = 0;
};

// Who reads the sound output, each at its own pace: the audio device and every recorder.
enum class SoundReader : uint8_t { device, wav, video, window_wav, window_video };
inline constexpr int kSoundReaders = 5;

struct SoundRing {
    SoundFormat format;
    int64_t start_ns = 0;  // machine time of the first sample
    // The stamp of the samples: byte origin_byte holds sample frame origin_frame of the machine's
    // sample clock (pc/sound_output.h), and the bytes after it the frames after it. A drop moves
    // origin_byte back, so what follows keeps its time.
    std::atomic<int64_t> origin_byte{0};
    std::atomic<int64_t> origin_frame{0};
    std::atomic<uint64_t> written{0};                    // bytes
    std::atomic<uint64_t> consumed[kSoundReaders] = {};  // bytes, per reader
    std::atomic<uint8_t> reading[kSoundReaders] = {};    // the reader is attached
    WakeWord wake;
    std::atomic<uint8_t> ended{0};
    uint8_t data[kSoundRingBytes];
};

inline constexpr size_t kGusDramBytes = 256 * 1024;  // the first bank; a stock card's memory
inline constexpr int kCardReadBufferBytes = 8;

// The fitted card's registers, shared by every program of the run as the card is.
struct SoundCardState {
    // Sound Blaster DSP: the read buffer the DSP answers through, and the reset line.
    uint8_t dsp_reset_line = 0;
    uint8_t dsp_out[kCardReadBufferBytes] = {};
    uint8_t dsp_out_head = 0;
    uint8_t dsp_out_count = 0;
    uint8_t dsp_speaker = 0;
    uint8_t irq_pending = 0;  // raised by the card, taken by the next access to its ports
    // Pro Audio Spectrum: the writable low bits of the interrupt control register.
    uint8_t pas_interrupt_control = 0;
    // Aria: the DSP's read buffer and its reset line.
    uint8_t aria_reset_line = 0;
    uint8_t aria_out[kCardReadBufferBytes] = {};
    uint8_t aria_out_head = 0;
    uint8_t aria_out_count = 0;
    // Gravis Ultrasound: register select, the DRAM address, reset, voices, on-board memory.
    uint8_t gus_register = 0;
    uint32_t gus_dram_address = 0;
    uint8_t gus_reset = 0;
    uint8_t gus_active_voices = 14;
    uint8_t gus_dram[kGusDramBytes] = {};
    // Virtual DMA services of the memory manager: the region locked last and the channels
    // whose transfers it no longer translates.
    uint32_t vds_locked_linear = 0;
    uint32_t vds_locked_size = 0;
    uint8_t vds_translation_off = 0;  // bit n: DMA channel n
};

struct TimerState {
    uint16_t divisor = 0;  // 0: 65536, the BIOS rate
    uint8_t latch_low = 0;
    uint8_t write_phase = 0;  // low byte next, then high byte
    int64_t origin_ns = 0;    // machine time at which the divisor was set
    int32_t owner_pid = 0;    // the process whose interrupt 8 vector receives the ticks
    // The owner's next tick still to take: the music has every tick before it.
    std::atomic<int64_t> next_tick_ns{INT64_MAX};
};

inline constexpr int kMaxProgramStarts = 512;
inline constexpr int kProgramNameBytes = 16;  // a DOS file name, 8.3

struct ProgramStart {
    int64_t frame;  // the first frame after the start
    char name[kProgramNameBytes];
};

// Every program the run has started, in order (for chapters and seeking).
struct ProgramStarts {
    std::atomic<int32_t> count{0};
    ProgramStart starts[kMaxProgramStarts];
};

inline constexpr int kMaxSnapshots = 32;

// Where a snapshot's handshake stands (pc/snapshot.h): the word its twin and the owner wait on.
enum class SnapshotState : uint32_t { free, taking, held, resume, restored, go };

// The loader held at an EXEC of a run in virtual time: a twin process with a copy of the
// machine as it stood there.
struct SnapshotSlot {
    std::atomic<uint32_t> state{0};  // SnapshotState
    int32_t twin_pid = 0;
    int32_t loader_pid = 0;   // the loader it was taken of: its id in the copy's fields
    int32_t resumed_pid = 0;  // the program a resume started
    int32_t start_index = 0;  // the program start the EXEC makes
    int64_t time_ns = 0;
    int64_t last_frame = 0;
};

// Outside every copy and kept by a new machine in the same block: the twins outlive both.
struct SnapshotTable {
    std::atomic<uint8_t> enabled{0};  // the owner keeps snapshots (a window run)
    SnapshotSlot slots[kMaxSnapshots];
};

struct Machine {
    uint32_t magic;
    uint32_t version;
    MachineConfig config;
    std::atomic<int32_t> owner_pid{0};           // pcrun: the run ends with it
    std::atomic<int32_t> foreground_pid{0};      // the program in front: it receives keys
    std::atomic<int32_t> interrupts_off_pid{0};  // the program that cleared the interrupt flag
    std::atomic<int64_t> interrupts_on_ns{0};    // machine time of the latest STI
    WakeWord interrupts_on;                      // signalled at every STI
    ClockState clock;
    VgaRegisters vga;
    TextState text;
    KeyboardState keyboard;
    TimerState timer;
    SoundCardState sound_card;
    KeyScript script;
    LiveKeys live_keys;
    ReplayState replay;
    ProgramStarts program_starts;
    alignas(64) uint8_t vga_memory[kVgaMemoryBytes];
    alignas(64) uint8_t text_memory[kTextMemoryBytes];
    uint8_t font_8x16[256 * 16];
    uint8_t font_8x8[256 * 8];
    FrameRing frames;
    SoundRing sound;
    SnapshotTable snapshots;
};

// The block of this process, or nullptr before attach.
Machine* machine();
inline Machine& m() {
    return *machine();
}

// Creates the machine of a new run, which every program started in it shares; -1 on failure.
int create_machine(const MachineConfig& config);
// Joins the machine of the run this program was started in; false when there is none.
bool attach_machine_from_environment();
// The owner lets go of its machine (a seek builds a new one); nobody else may still map it.
void release_machine();
// The owner starts a new machine over the block of the old one, whose snapshots it keeps
// (their twins map this block); the old one's programs are gone.
void renew_machine(const MachineConfig& config);

// Machine time moves only when a program waits (headless runs, replays).
bool in_virtual_time();
// This program's id, asked of the platform once: devices compare it on every port access.
int32_t self_pid();

}  // namespace pc

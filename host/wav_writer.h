// A PCM WAV file written as the samples come, its sizes patched when it is closed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace host {

struct WavWriter {
    std::FILE* file = nullptr;
    std::string path;
    uint32_t rate = 0;
    uint16_t channels = 0;
    uint16_t bits = 0;
    uint64_t data_bytes = 0;
    int error = 0;  // errno of the first failed write
};

std::string wav_open(WavWriter& wav, const std::string& path, uint32_t rate, uint16_t channels,
                     uint16_t bits);
void wav_write(WavWriter& wav, const uint8_t* bytes, size_t count);
// Silence in the file's format: 80h for 8-bit samples, 0 for 16-bit.
void wav_write_silence(WavWriter& wav, uint64_t sample_frames);
std::string wav_close(WavWriter& wav);

}  // namespace host

/*
 * Streams PCM samples into a RIFF/WAVE file behind a 44-byte header. The header is written twice:
 * wav_open puts it down with a data size of zero, wav_write appends samples and counts their
 * bytes, and wav_close goes back to write it again with the final count. A failed sample write
 * does not stop the caller; its errno waits in the WavWriter until wav_close turns it into text.
 */
#include "host/wav_writer.h"

#include <cerrno>
#include <cstring>
#include <vector>

namespace host {
namespace {
// Low byte first, as RIFF requires, whatever the host's own byte order.
void put16(std::FILE* f, uint16_t v) {
    std::fputc(v & 0xFF, f);
    std::fputc(v >> 8, f);
}
void put32(std::FILE* f, uint32_t v) {
    put16(f, static_cast<uint16_t>(v & 0xFFFF));
    put16(f, static_cast<uint16_t>(v >> 16));
}
void write_header(WavWriter& wav) {
    const uint32_t block = wav.channels * wav.bits / 8;
    // The size fields are 32 bits wide: the cap leaves room for the 36 header bytes added below,
    // since FFFFFFD0h + 24h = FFFFFFF4h does not wrap.
    const uint32_t data =
        static_cast<uint32_t>(wav.data_bytes > 0xFFFFFFD0u ? 0xFFFFFFD0u : wav.data_bytes);
    std::fwrite("RIFF", 1, 4, wav.file);
    put32(wav.file, 36 + data);
    std::fwrite("WAVEfmt ", 1, 8, wav.file);
    put32(wav.file, 16);
    put16(wav.file, 1);
    put16(wav.file, wav.channels);
    put32(wav.file, wav.rate);
    put32(wav.file, wav.rate * block);
    put16(wav.file, static_cast<uint16_t>(block));
    put16(wav.file, wav.bits);
    std::fwrite("data", 1, 4, wav.file);
    put32(wav.file, data);
}
}  // namespace

std::string wav_open(WavWriter& wav, const std::string& path, uint32_t rate, uint16_t channels,
                     uint16_t bits) {
    wav = WavWriter{};
    wav.file = std::fopen(path.c_str(), "wb");
    if (wav.file == nullptr) {
        return "cannot create " + path + ": " + std::strerror(errno);
    }
    wav.path = path;
    wav.rate = rate;
    wav.channels = channels;
    wav.bits = bits;
    write_header(wav);
    return {};
}

void wav_write(WavWriter& wav, const uint8_t* bytes, size_t count) {
    if (wav.file == nullptr || count == 0) {
        return;
    }
    if (std::fwrite(bytes, 1, count, wav.file) != count && wav.error == 0) {
        wav.error = errno;
    }
    wav.data_bytes += count;
}

void wav_write_silence(WavWriter& wav, uint64_t sample_frames) {
    const size_t block = static_cast<size_t>(wav.channels) * wav.bits / 8;
    // One block of silence serves every turn of the loop: 10000 sample frames go out as 4096, 4096
    // and 1808.
    std::vector<uint8_t> chunk(4096 * block, wav.bits == 8 ? 0x80 : 0x00);
    while (sample_frames > 0) {
        const uint64_t n = sample_frames < 4096 ? sample_frames : 4096;
        wav_write(wav, chunk.data(), static_cast<size_t>(n * block));
        sample_frames -= n;
    }
}

std::string wav_close(WavWriter& wav) {
    if (wav.file == nullptr) {
        return {};
    }
    // The header has a fixed length, so the second one covers the first exactly and leaves the
    // samples alone.
    std::fseek(wav.file, 0, SEEK_SET);
    write_header(wav);
    if (std::fclose(wav.file) != 0 && wav.error == 0) {
        wav.error = errno;
    }
    wav.file = nullptr;
    return wav.error == 0 ? std::string()
                          : "cannot write " + wav.path + ": " + std::strerror(wav.error);
}

}  // namespace host

// The card record: the 54 bytes of "korvelta.cfg" that say which sound card is installed and
// how it is wired. The detection writes it, the setup program rewrites it, the loader reads it
// back; all multi-byte fields are little-endian.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace soundkit {

inline constexpr int kCardRecordBytes = 54;
inline constexpr int kCardNameBytes = 32;
inline constexpr int kCardReservedBytes = 6;
inline constexpr const char* kCardFileName = "korvelta.cfg";

// Byte offsets of the fields.
inline constexpr int kCardIdOffset = 0;
inline constexpr int kVersionOffset = 1;
inline constexpr int kNameOffset = 3;
inline constexpr int kPortOffset = 35;
inline constexpr int kIrqOffset = 37;
inline constexpr int kDmaOffset = 38;
inline constexpr int kMinRateOffset = 39;
inline constexpr int kMaxRateOffset = 41;
inline constexpr int kStereoOffset = 43;
inline constexpr int kMixerOffset = 44;
inline constexpr int kSampleSizeOffset = 45;
inline constexpr int kSecondDmaOffset = 46;
inline constexpr int kSecondIrqOffset = 47;
inline constexpr int kReservedOffset = 48;

// Card IDs; 7, 9 and 11..255 name no card.
inline constexpr uint8_t kNoCard = 0;
inline constexpr uint8_t kSoundBlaster = 1;
inline constexpr uint8_t kSoundBlasterPro = 2;
inline constexpr uint8_t kProAudioSpectrum = 3;
inline constexpr uint8_t kProAudioSpectrumPlus = 4;
inline constexpr uint8_t kProAudioSpectrum16 = 5;
inline constexpr uint8_t kSoundBlaster16 = 6;
inline constexpr uint8_t kAria = 8;
inline constexpr uint8_t kGravisUltrasound = 10;

struct CardRecord {
    uint8_t id = kNoCard;
    uint16_t version = 0;
    std::array<uint8_t, kCardNameBytes> name{};  // ASCII, zero-terminated
    uint16_t port = 0;
    uint8_t irq = 0;
    uint8_t dma = 0;
    uint16_t min_rate = 0;
    uint16_t max_rate = 0;
    uint8_t stereo = 0;
    uint8_t mixer = 0;
    uint8_t sample_size = 0;
    uint8_t second_dma = 0;  // the Gravis Ultrasound's; 8 from the other detectors
    uint8_t second_irq = 0;
    std::array<uint8_t, kCardReservedBytes> reserved{};

    friend bool operator==(const CardRecord&, const CardRecord&) = default;
};

using CardRecordBytes = std::array<uint8_t, kCardRecordBytes>;

CardRecord CardRecordFromBytes(std::span<const uint8_t, kCardRecordBytes> bytes);
CardRecordBytes CardRecordToBytes(const CardRecord& record);

// Copies the name and its terminating zero to the start of the field; the bytes after the
// terminator keep what they held. A name longer than 31 characters is cut to fit.
void SetCardName(CardRecord& record, std::string_view name);
// The printable bytes (above 31) of the name field up to its terminating zero.
std::string CardName(const CardRecord& record);

// Reads "korvelta.cfg" of the current directory: false when it cannot be opened. A file
// shorter than a record stops the program with the run-time I/O error report.
bool ReadCardFile(CardRecord& record);
// Creates (or replaces) "korvelta.cfg" holding the record; a failure to create or write it
// stops the program with the run-time I/O error report.
void WriteCardFile(const CardRecord& record);

}  // namespace soundkit

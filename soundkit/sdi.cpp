/*
 * Maps a card ID to a constant driver record whose find function checks that the card answers at
 * the recorded port. Each check uses the family's own reset or probe, so it writes to the card and
 * does not merely look. The records are static: the pointers handed out stay valid to the end of
 * the program and are never freed.
 */
#include "soundkit/sdi.h"

#include "soundkit/aria_dsp.h"
#include "soundkit/pas_board.h"
#include "soundkit/sb_dsp.h"

namespace soundkit {
namespace {

constexpr uint16_t kDsp16 = 0x0400;

bool find_sound_blaster(const CardRecord& record) {
    return DspReset(record.port);
}

bool find_sound_blaster16(const CardRecord& record) {
    uint16_t version = 0;
    // Version 4.00 is the least that passes: 0405h does, 0302h does not.
    return DspReset(record.port) && DspVersion(record.port, version) && version >= kDsp16;
}

bool find_pas(const CardRecord& record) {
    PasBoard board;
    return PasProbe(record.port, board);
}

bool find_aria(const CardRecord& record) {
    return AriaReset(record.port);
}

constexpr SoundDeviceDriver kSoundBlasterDriver{"Sound Blaster", find_sound_blaster};
constexpr SoundDeviceDriver kSoundBlasterProDriver{"Sound Blaster Pro", find_sound_blaster};
constexpr SoundDeviceDriver kPasDriver{"Pro Audio Spectrum", find_pas};
constexpr SoundDeviceDriver kSoundBlaster16Driver{"Sound Blaster 16", find_sound_blaster16};
constexpr SoundDeviceDriver kAriaDriver{"Aria", find_aria};

}  // namespace

const SoundDeviceDriver* SdiDriverForCard(uint8_t id) {
    switch (id) {
        case kSoundBlaster:
            return &kSoundBlasterDriver;
        case kSoundBlasterPro:
            return &kSoundBlasterProDriver;
        case kProAudioSpectrum:
        case kProAudioSpectrumPlus:
        case kProAudioSpectrum16:
            return &kPasDriver;
        case kSoundBlaster16:
            return &kSoundBlaster16Driver;
        case kAria:
            return &kAriaDriver;
        default:
            return nullptr;
    }
}

}  // namespace soundkit

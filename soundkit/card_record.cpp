/*
 * Converts the card record between its fields and its 54-byte file image, and reads and writes
 * that image through DOS calls. Reading fills a byte array first and decodes it only when all of
 * it has arrived; writing encodes the record and goes through a pending file. The field values are
 * not checked on either path. Apart from a file that cannot be opened for reading, the DOS
 * failures acted on end the program through io_error.
 */
#include "soundkit/card_record.h"

#include <algorithm>

#include "pc/dos.h"
#include "pc/dos_console.h"

namespace soundkit {
namespace {

// Low byte first: 20h followed by 02h gives 0220h. Going byte by byte also works at odd offsets
// such as 35, where the port lies.
uint16_t word_at(std::span<const uint8_t, kCardRecordBytes> bytes, int offset) {
    return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

void put_word(CardRecordBytes& bytes, int offset, uint16_t value) {
    bytes[offset] = static_cast<uint8_t>(value & 0xFF);
    bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

// A failed DOS call reports its own error code, as the run-time library's I/O check does.
[[noreturn]] void io_error(const pc::DosResult& result, uint8_t short_transfer_code) {
    // A call that succeeded but moved too few bytes has no error code of its own, so the caller's
    // code for a short transfer is reported instead.
    pc::runtime_error(result.ok() ? short_transfer_code : static_cast<uint8_t>(result.error));
}

}  // namespace

CardRecord CardRecordFromBytes(std::span<const uint8_t, kCardRecordBytes> bytes) {
    CardRecord r;
    r.id = bytes[kCardIdOffset];
    r.version = word_at(bytes, kVersionOffset);
    std::copy_n(bytes.begin() + kNameOffset, kCardNameBytes, r.name.begin());
    r.port = word_at(bytes, kPortOffset);
    r.irq = bytes[kIrqOffset];
    r.dma = bytes[kDmaOffset];
    r.min_rate = word_at(bytes, kMinRateOffset);
    r.max_rate = word_at(bytes, kMaxRateOffset);
    r.stereo = bytes[kStereoOffset];
    r.mixer = bytes[kMixerOffset];
    r.sample_size = bytes[kSampleSizeOffset];
    r.second_dma = bytes[kSecondDmaOffset];
    r.second_irq = bytes[kSecondIrqOffset];
    std::copy_n(bytes.begin() + kReservedOffset, kCardReservedBytes, r.reserved.begin());
    return r;
}

// Must mirror CardRecordFromBytes offset for offset. The fields cover all 54 bytes without gaps,
// so a record survives the round trip unchanged, including the reserved bytes.
CardRecordBytes CardRecordToBytes(const CardRecord& r) {
    CardRecordBytes bytes{};
    bytes[kCardIdOffset] = r.id;
    put_word(bytes, kVersionOffset, r.version);
    std::copy(r.name.begin(), r.name.end(), bytes.begin() + kNameOffset);
    put_word(bytes, kPortOffset, r.port);
    bytes[kIrqOffset] = r.irq;
    bytes[kDmaOffset] = r.dma;
    put_word(bytes, kMinRateOffset, r.min_rate);
    put_word(bytes, kMaxRateOffset, r.max_rate);
    bytes[kStereoOffset] = r.stereo;
    bytes[kMixerOffset] = r.mixer;
    bytes[kSampleSizeOffset] = r.sample_size;
    bytes[kSecondDmaOffset] = r.second_dma;
    bytes[kSecondIrqOffset] = r.second_irq;
    std::copy(r.reserved.begin(), r.reserved.end(), bytes.begin() + kReservedOffset);
    return bytes;
}

void SetCardName(CardRecord& record, std::string_view name) {
    // One byte is kept for the terminator: a name of 40 characters is cut to 31 and the zero lands
    // at index 31, the last of the field.
    const size_t length = std::min<size_t>(name.size(), kCardNameBytes - 1);
    std::copy_n(name.begin(), length, record.name.begin());
    record.name[length] = 0;
}

std::string CardName(const CardRecord& record) {
    std::string name;
    // The loop is bounded by the field, so a name without a terminating zero yields at most its 32
    // bytes. Control characters are skipped, not treated as the end.
    for (uint8_t c : record.name) {
        if (c == 0) {
            break;
        }
        if (c > 31) {
            name.push_back(static_cast<char>(c));
        }
    }
    return name;
}

bool ReadCardFile(CardRecord& record) {
    const pc::DosResult opened = pc::dos_open(kCardFileName, pc::OpenMode::read);
    if (!opened.ok()) {
        return false;
    }
    const int handle = static_cast<int>(opened.value);
    CardRecordBytes bytes{};
    const pc::DosResult got = pc::dos_read(handle, bytes.data(), kCardRecordBytes);
    // Exactly one record is asked for, so extra bytes in a longer file are ignored, while a
    // shorter one counts as a disk read error. The caller's record is still untouched here.
    if (!got.ok() || got.value != static_cast<uint32_t>(kCardRecordBytes)) {
        io_error(got, pc::kRuntimeDiskRead);
    }
    pc::dos_close(handle);
    record = CardRecordFromBytes(bytes);
    return true;
}

// The record is written beside the old one and takes its name only when complete, so a
// full disk or a failed write never leaves a lost or cut record behind.
void WriteCardFile(const CardRecord& record) {
    constexpr const char* kPendingName = "korvelta.$$$";
    const pc::DosResult created = pc::dos_create(kPendingName);
    if (!created.ok()) {
        io_error(created, pc::kRuntimeDiskWrite);
    }
    const int handle = static_cast<int>(created.value);
    const CardRecordBytes bytes = CardRecordToBytes(record);
    const pc::DosResult put = pc::dos_write(handle, bytes.data(), kCardRecordBytes);
    const pc::DosResult closed = pc::dos_close(handle);
    // The close counts as part of the write, since DOS can report a failure only when it brings
    // the directory entry up to date.
    const bool written =
        put.ok() && put.value == static_cast<uint32_t>(kCardRecordBytes) && closed.ok();
    if (!written) {
        // The pending file has to go before the error is reported, because io_error does not
        // return.
        pc::dos_delete(kPendingName);
        // A failed write takes precedence over a failed close. After a short write with a good
        // close, closed is ok and the disk write code is reported.
        io_error(put.ok() ? closed : put, pc::kRuntimeDiskWrite);
    }
    // DOS refuses to rename onto an existing name, so the old file is removed first. The result is
    // not checked: on a first write there is nothing to delete.
    pc::dos_delete(kCardFileName);
    const pc::DosResult renamed = pc::dos_rename(kPendingName, kCardFileName);
    if (!renamed.ok()) {
        pc::dos_delete(kPendingName);
        io_error(renamed, pc::kRuntimeDiskWrite);
    }
}

}  // namespace soundkit

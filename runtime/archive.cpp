/*
 * Finds named payloads in a two-file archive and reads them through DOS calls. OpenArchive keeps
 * both handles and the directory's size in thread-local state; FindResource scans the directory
 * from its start and leaves the data handle at the payload, where the read functions continue.
 * Calls therefore go open, find, read, close. A missing archive or name is returned as true, while
 * a closed handle or broken directory goes to pc::runtime_error.
 */
#include "runtime/archive.h"

#include <cstring>

#include "pc/dos.h"
#include "pc/dos_console.h"
#include "runtime/archive_format.h"

namespace runtime {
namespace {
// Each program's own (pc/platform.h).
thread_local int g_data = -1;
// Negative means not open, for both handles.
thread_local int g_directory = -1;
thread_local uint32_t g_directory_bytes = 0;
// Bytes of whole records consumed since the last rewind, compared with the directory's size to
// detect the end.
thread_local uint32_t g_record_position = 0;

struct Record {
    uint8_t length;
    char name[kMaxNameLength];
    uint32_t offset;
};

// A record cut short is an I/O error of the directory file, as a typed file reports it.
bool read_record(Record& record, bool& at_end) {
    uint8_t bytes[kRecordBytes];
    const pc::DosResult got = pc::dos_read(g_directory, bytes, kRecordBytes);
    if (!got.ok() || got.value != static_cast<uint32_t>(kRecordBytes)) {
        return false;
    }
    // A length above the field would run past the record: the name is only the 12 bytes.
    record.length = bytes[0] > kMaxNameLength ? kMaxNameLength : bytes[0];
    for (int i = 0; i < record.length; ++i) {
        // The cast back to 8 bits makes the subtraction wrap: stored 0x7C gives 0x41, 'A', and
        // 0x10 gives 0xD5.
        record.name[i] = static_cast<char>(static_cast<uint8_t>(bytes[1 + i] - kNameScramble));
    }
    // Little-endian: bytes 00 02 01 00 give 0x00010200, or 66048. The top byte is widened first
    // because shifting it as a signed int could reach the sign bit.
    record.offset = static_cast<uint32_t>(bytes[kOffsetField]) | (bytes[kOffsetField + 1] << 8) |
                    (bytes[kOffsetField + 2] << 16) |
                    (static_cast<uint32_t>(bytes[kOffsetField + 3]) << 24);
    // With 50 bytes, two records reach 42, so a third read is still tried and fails on the 8 left.
    g_record_position += kRecordBytes;
    // Bytes after the last whole record are a record cut short: reading it is the I/O error.
    at_end = g_record_position >= g_directory_bytes;
    return true;
}

bool same_name(const Record& record, const std::string& wanted) {
    // The name has no terminator, so its length must match before the bytes are compared; case
    // counts.
    return wanted.size() == record.length &&
           std::memcmp(wanted.data(), record.name, record.length) == 0;
}
}  // namespace

bool FileExists(const std::string& name) {
    const pc::DosResult opened = pc::dos_open(name, pc::OpenMode::read);
    if (!opened.ok()) {
        return false;
    }
    return pc::dos_close(static_cast<int>(opened.value)).ok();
}

bool OpenArchive() {
    if (!FileExists(kArchiveDataFile) || !FileExists(kArchiveDirectoryFile)) {
        return true;
    }
    const pc::DosResult data = pc::dos_open(kArchiveDataFile, pc::OpenMode::read);
    if (!data.ok()) {
        pc::runtime_error(static_cast<uint8_t>(data.error));
    }
    g_data = static_cast<int>(data.value);
    const pc::DosResult directory = pc::dos_open(kArchiveDirectoryFile, pc::OpenMode::read);
    if (!directory.ok()) {
        pc::runtime_error(static_cast<uint8_t>(directory.error));
    }
    g_directory = static_cast<int>(directory.value);
    // Seeking to the end yields the size; FindResource rewinds before it reads.
    g_directory_bytes = pc::dos_seek(g_directory, 0, pc::SeekFrom::end).value;
    return false;
}

bool FindResource(const std::string& name) {
    if (g_data < 0 || g_directory < 0) {
        pc::runtime_error(pc::kRuntimeFileNotOpen);
    }
    // Stored names are held to 12 characters, so a longer request matches nothing.
    const std::string wanted = name.substr(0, 255);
    pc::dos_seek(g_data, 0, pc::SeekFrom::start);
    pc::dos_seek(g_directory, 0, pc::SeekFrom::start);
    g_record_position = 0;
    Record record{};
    bool at_end = false;
    // One record is read before any test, so an empty directory is a read error, not a missing
    // name.
    do {
        if (!read_record(record, at_end)) {
            pc::runtime_error(pc::kRuntimeDiskRead);
        }
    } while (!at_end && !same_name(record, wanted));
    // The loop also stops at the last record, which may itself be the match.
    if (!same_name(record, wanted)) {
        return true;
    }
    pc::dos_seek(g_data, record.offset, pc::SeekFrom::start);
    return false;
}

uint8_t CloseArchive() {
    uint8_t result = 0;
    if (g_data < 0 || !pc::dos_close(g_data).ok()) {
        result = pc::kRuntimeFileNotOpen;
    }
    // Tried even if the first close failed, so neither handle is skipped.
    if (g_directory < 0 || !pc::dos_close(g_directory).ok()) {
        result = pc::kRuntimeFileNotOpen;
    }
    g_data = -1;
    g_directory = -1;
    return result;
}

uint32_t ReadPayload(void* destination, uint32_t count) {
    if (g_data < 0) {
        return 0;
    }
    return pc::dos_read(g_data, destination, count).value;
}

void ReadPayloadChecked(void* destination, uint32_t count) {
    if (g_data < 0) {
        pc::runtime_error(pc::kRuntimeFileNotOpen);
    }
    // A short count means the data ended before the caller's layout was filled.
    if (ReadPayload(destination, count) != count) {
        pc::runtime_error(pc::kRuntimeDiskRead);
    }
}

}  // namespace runtime

#include "app/record_io.h"

#include <cstring>

namespace Tavimora {

void RecordWriter::U32(std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void RecordWriter::F32(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    U32(bits);
}

void RecordWriter::String(const std::string& text) {
    Count(text.size());
    bytes_.insert(bytes_.end(), text.begin(), text.end());
}

bool RecordReader::Fail(const std::string& why) {
    if (!failed_) {
        failed_ = true;
        error_ = why + " at byte " + std::to_string(offset_);
    }
    return false;
}

bool RecordReader::Take(void* out, std::size_t n, const char* what) {
    if (failed_) return false;
    if (n > size_ - offset_) return Fail(std::string("the file ends inside ") + what);
    if (n > 0) std::memcpy(out, data_ + offset_, n);
    offset_ += n;
    return true;
}

bool RecordReader::U32(std::uint32_t& out) {
    std::uint8_t b[4];
    if (!Take(b, 4, "a number")) return false;
    out = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
    return true;
}

bool RecordReader::I32(std::int32_t& out) {
    std::uint32_t u = 0;
    if (!U32(u)) return false;
    out = static_cast<std::int32_t>(u);
    return true;
}

bool RecordReader::F32(float& out) {
    std::uint32_t u = 0;
    if (!U32(u)) return false;
    std::memcpy(&out, &u, sizeof out);
    return true;
}

bool RecordReader::String(std::string& out, std::size_t bufferSize) {
    std::uint32_t length = 0;
    if (!U32(length)) return false;
    if (length >= bufferSize) {
        offset_ -= 4;
        return Fail("a string of " + std::to_string(length) + " bytes does not fit its " +
                    std::to_string(bufferSize) + "-byte buffer");
    }
    if (length > size_ - offset_) {
        offset_ -= 4;
        return Fail("a string of " + std::to_string(length) + " bytes runs past the end of the file");
    }
    const char* text = reinterpret_cast<const char*>(data_ + offset_);
    out.assign(text, strnlen(text, length));
    offset_ += length;
    return true;
}

bool RecordReader::Count(std::uint32_t& out, std::size_t minRecordBytes) {
    if (!U32(out)) return false;
    if (minRecordBytes > 0 && out > (size_ - offset_) / minRecordBytes) {
        offset_ -= 4;
        return Fail("a count of " + std::to_string(out) + " records is more than the file holds");
    }
    return true;
}

bool RecordReader::Finish() {
    if (failed_) return false;
    if (offset_ != size_) return Fail(std::to_string(size_ - offset_) + " bytes follow the last record");
    return true;
}

}  // namespace Tavimora

/*
 * Writes and reads records of 32-bit numbers, lowest byte first, and texts that follow their
 * length. The reader keeps two kinds of trouble apart: a failure stops all further reading, while
 * a text too long for its buffer spoils only the record it is in. Callers read a record's fields,
 * ask EndRecord whether to keep it, and close with Result.
 */
#include "app/record_io.h"

#include <cstdio>
#include <cstring>

namespace Tavimora {

namespace {

// The first byte of a two-byte Shift-JIS character. The single-byte katakana lie between the two
// ranges.
bool IsLeadByte(std::uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// The length of the longest head of `text` that ends on a character boundary and has at most `longest`
// bytes.
std::size_t WholeCharactersWithin(const std::string& text, std::size_t longest) {
    std::size_t at = 0;
    while (at < text.size()) {
        // For the bytes 41 82 A0 and a limit of 2, the first step reaches 1 and the next would
        // reach 3, so the head is 1 byte and the character is not split.
        const std::size_t next = at + (IsLeadByte(static_cast<std::uint8_t>(text[at])) ? 2 : 1);
        if (next > longest) break;
        at = next;
    }
    return at;
}

}  // namespace

void RecordWriter::U32(std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void RecordWriter::F32(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    U32(bits);
}

void RecordWriter::String(const std::string& text) {
    std::size_t length = text.size();
    if (!limit_.Fits(text)) {
        length = WholeCharactersWithin(text, limit_.LongestText());
        std::fprintf(stderr, "tavimora: %s keeps texts of up to %zu bytes; one of %zu bytes is cut to %zu\n",
                     limit_.file, limit_.LongestText(), text.size(), length);
    }
    // Written after the cut, so that the length matches the bytes that follow.
    Count(length);
    bytes_.insert(bytes_.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
}

// Keeps the first reason only, and returns false so that callers can pass it straight on.
bool RecordReader::Fail(const std::string& why) {
    if (!failed_) {
        failed_ = true;
        error_ = why + " at byte " + std::to_string(offset_);
    }
    return false;
}

bool RecordReader::Take(void* out, std::size_t n, const char* what) {
    if (failed_) return false;
    // offset_ never passes size_, so this subtraction cannot wrap, as offset_ + n could.
    if (n > size_ - offset_) return Fail(std::string("the file ends inside ") + what);
    if (n > 0) std::memcpy(out, data_ + offset_, n);
    offset_ += n;
    return true;
}

bool RecordReader::U32(std::uint32_t& out) {
    std::uint8_t b[4] = {};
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

bool RecordReader::String(std::string& out) {
    std::uint32_t length = 0;
    if (!U32(length)) return false;
    if (length > size_ - offset_) {
        // Steps back over the length, so that the message names the byte where the string's entry
        // begins.
        offset_ -= 4;
        return Fail("a string of " + std::to_string(length) + " bytes runs past the end of the file");
    }
    // A length equal to the buffer is refused too: a buffer of 32 takes at most 31 bytes.
    if (length >= limit_.stringBuffer) {
        // The record is spoilt, but the file still shows where it goes on.
        if (recordFault_.empty()) {
            recordFault_ = "a string of " + std::to_string(length) + " bytes does not fit its " +
                           std::to_string(limit_.stringBuffer) + "-byte buffer at byte " + std::to_string(offset_ - 4);
        }
        // Skips the text so that the next field is read from its right place. The false returned
        // here is no failure of the file: the caller must still read the record's other fields
        // before EndRecord.
        offset_ += length;
        out.clear();
        return false;
    }
    const char* text = reinterpret_cast<const char*>(data_ + offset_);
    // The text ends at its first zero byte, but the offset moves on by the full length.
    out.assign(text, strnlen(text, length));
    offset_ += length;
    return true;
}

bool RecordReader::Count(std::uint32_t& out, std::size_t minRecordBytes) {
    if (!U32(out)) return false;
    // Dividing avoids an overflow of count times size. With 40 bytes left and records of at least
    // 12, a count above 3 fails before the caller acts on it.
    if (minRecordBytes > 0 && out > (size_ - offset_) / minRecordBytes) {
        offset_ -= 4;
        return Fail("a count of " + std::to_string(out) + " records is more than the file holds");
    }
    return true;
}

bool RecordReader::EndRecord() {
    if (failed_) return false;
    if (recordFault_.empty()) return true;
    // Every spoilt record is counted, but only the first reason is kept for Result.
    if (dropped_++ == 0) dropReason_ = recordFault_;
    recordFault_.clear();
    return false;
}

bool RecordReader::Finish() {
    if (failed_) return false;
    // A fault that no EndRecord has taken up belongs to no record that could be dropped, so it
    // fails the whole file.
    if (!recordFault_.empty()) {
        failed_ = true;
        error_ = recordFault_;
        return false;
    }
    if (offset_ != size_) return Fail(std::to_string(size_ - offset_) + " bytes follow the last record");
    return true;
}

// True with a text in why means that the file was read but some records were dropped.
bool RecordReader::Result(std::string& why) {
    why.clear();
    if (!Finish()) {
        why = Error();
        return false;
    }
    if (dropped_ > 0) why = std::to_string(dropped_) + (dropped_ == 1 ? " record" : " records") + " passed over, " + dropReason_;
    return true;
}

}  // namespace Tavimora

// What the reader of each file the game keeps takes in, declared once for the file's writer, its reader
// and the places that accept the names stored there: a stored string must be shorter than its file's
// string buffer, and no file may be larger than kMaxRecordFileBytes.
#pragma once

#include <cstddef>
#include <string>

namespace Tavimora {

struct RecordLimit {
    const char* file;
    // The reader's zero-filled buffer; the longest text the file keeps is one byte shorter.
    std::size_t stringBuffer;
    constexpr std::size_t LongestText() const { return stringBuffer - 1; }
    bool Fits(const std::string& text) const { return text.size() < stringBuffer; }
};

inline constexpr RecordLimit kConfigDatLimit{"config.dat", 4096};
inline constexpr RecordLimit kGraphicsDatLimit{"graphics.dat", 1};  // no strings
inline constexpr RecordLimit kReadDatLimit{"read.dat", 512};
inline constexpr RecordLimit kMyCoordinateDatLimit{"mycoordinate.dat", 1024};
inline constexpr RecordLimit kLocationDatLimit{"location.dat", 1024};
inline constexpr RecordLimit kEndingDatLimit{"ending.dat", 512};
inline constexpr RecordLimit kClientDatLimit{"client.dat", 1};  // no strings
inline constexpr RecordLimit kMotionDatLimit{"motion.dat", 64};
inline constexpr RecordLimit kSaveIndexDatLimit{"saveindex.dat", 1024};
inline constexpr RecordLimit kSaveDatLimit{"save.dat", 65536};
inline constexpr RecordLimit kCostumeDatLimit{"costume.dat", 512};

// No file the game keeps comes near this; a larger one is not read, so none is written.
inline constexpr std::size_t kMaxRecordFileBytes = 64u << 20;

}  // namespace Tavimora

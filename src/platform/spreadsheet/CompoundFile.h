#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string_view>

#include "platform/engine/ErrorOr.h"

namespace Brellix {

// Writes a compound file (version 3, 512-byte sectors) that holds one stream under the root
// storage: what an Excel 97-2003 file is. Layout: header, the stream's sectors, the allocation
// table (FAT) sectors, any DIFAT sectors for a FAT of more than 109 sectors, one directory sector.
// Streams under 4096 bytes would belong in the mini stream, which this writer does not make: the
// caller pads such streams (a workbook reader ignores bytes after the last EOF record).
class CompoundFile {
  public:
    static constexpr std::size_t SectorSize = 512;
    static constexpr std::size_t MinStreamSize = 4096;

    static Status Write(std::ostream& out, std::string_view streamName,
                        std::span<const std::uint8_t> stream);
};

}  // namespace Brellix

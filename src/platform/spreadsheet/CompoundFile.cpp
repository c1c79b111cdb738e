#include "platform/spreadsheet/CompoundFile.h"

#include <array>
#include <vector>

#include "platform/spreadsheet/RecordWriter.h"

namespace Brellix {

namespace {

constexpr std::uint32_t FreeSector = 0xFFFFFFFF;
constexpr std::uint32_t EndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t FatSector = 0xFFFFFFFD;
constexpr std::uint32_t DifatSector = 0xFFFFFFFC;
constexpr std::uint32_t NoStream = 0xFFFFFFFF;
constexpr std::uint32_t MaxRegularSector = 0xFFFFFFFA;

constexpr std::size_t EntriesPerSector = CompoundFile::SectorSize / 4;  // 128
constexpr std::size_t HeaderDifatEntries = 109;
constexpr std::size_t DirectoryEntrySize = 128;

using Sector = std::array<std::uint8_t, CompoundFile::SectorSize>;

std::size_t CeilDiv(std::size_t a, std::size_t b) {
    return (a + b - 1) / b;
}

void PutDirectoryEntry(std::uint8_t* at, std::u16string_view name, std::uint8_t type,
                       std::uint32_t child, std::uint32_t start, std::uint32_t size) {
    for (std::size_t i = 0; i < name.size(); ++i)
        RecordWriter::Store16(at + 2 * i, name[i]);
    RecordWriter::Store16(
        at + 64, static_cast<std::uint16_t>((name.size() + 1) * 2));  // with the terminator
    at[66] = type;
    at[67] = 1;                                // black: a one-node tree is trivially balanced
    RecordWriter::Store32(at + 68, NoStream);  // left sibling
    RecordWriter::Store32(at + 72, NoStream);  // right sibling
    RecordWriter::Store32(at + 76, child);
    RecordWriter::Store32(at + 116, start);
    RecordWriter::Store32(at + 120, size);
}

// An unused directory slot: empty name, no siblings or child.
void PutUnusedEntry(std::uint8_t* at) {
    RecordWriter::Store32(at + 68, NoStream);
    RecordWriter::Store32(at + 72, NoStream);
    RecordWriter::Store32(at + 76, NoStream);
}

}  // namespace

Status CompoundFile::Write(std::ostream& out, std::string_view streamName,
                           std::span<const std::uint8_t> stream) {
    if (stream.size() < MinStreamSize)
        return Error{"Flujo demasiado corto para el contenedor (mínimo 4096 bytes)"};
    if (streamName.empty() || streamName.size() > 31)
        return Error{"Nombre de flujo no válido"};
    const std::size_t streamSectors = CeilDiv(stream.size(), SectorSize);

    // The FAT covers every sector, its own and the DIFAT's included: grow until it fits.
    std::size_t fatSectors = 1, difatSectors = 0, total = 0;
    for (;;) {
        total = streamSectors + fatSectors + difatSectors + 1;
        const std::size_t needFat = CeilDiv(total, EntriesPerSector);
        const std::size_t needDifat =
            needFat > HeaderDifatEntries
                ? CeilDiv(needFat - HeaderDifatEntries, EntriesPerSector - 1)
                : 0;
        if (needFat == fatSectors && needDifat == difatSectors)
            break;
        fatSectors = needFat;
        difatSectors = needDifat;
    }
    if (total > MaxRegularSector || stream.size() > UINT32_MAX)
        return Error{"Flujo demasiado grande para el contenedor"};

    const auto firstFat = static_cast<std::uint32_t>(streamSectors);
    const auto firstDifat = static_cast<std::uint32_t>(firstFat + fatSectors);
    const auto directory = static_cast<std::uint32_t>(firstDifat + difatSectors);

    std::vector<std::uint32_t> fat(fatSectors * EntriesPerSector, FreeSector);
    for (std::size_t i = 0; i + 1 < streamSectors; ++i)
        fat[i] = static_cast<std::uint32_t>(i + 1);
    fat[streamSectors - 1] = EndOfChain;
    for (std::size_t i = 0; i < fatSectors; ++i)
        fat[firstFat + i] = FatSector;
    for (std::size_t i = 0; i < difatSectors; ++i)
        fat[firstDifat + i] = DifatSector;
    fat[directory] = EndOfChain;

    Sector header{};
    static constexpr std::uint8_t Signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::copy(std::begin(Signature), std::end(Signature), header.begin());
    RecordWriter::Store16(&header[24], 0x003E);  // minor version
    RecordWriter::Store16(&header[26], 0x0003);  // major version 3
    RecordWriter::Store16(&header[28], 0xFFFE);  // little-endian
    RecordWriter::Store16(&header[30], 9);       // 2^9 = 512-byte sectors
    RecordWriter::Store16(&header[32], 6);       // 2^6 = 64-byte mini sectors
    RecordWriter::Store32(&header[44], static_cast<std::uint32_t>(fatSectors));
    RecordWriter::Store32(&header[48], directory);
    RecordWriter::Store32(&header[56],
                          static_cast<std::uint32_t>(MinStreamSize));  // mini stream cutoff
    RecordWriter::Store32(&header[60], EndOfChain);                    // no mini FAT
    RecordWriter::Store32(&header[68], difatSectors ? firstDifat : EndOfChain);
    RecordWriter::Store32(&header[72], static_cast<std::uint32_t>(difatSectors));
    for (std::size_t i = 0; i < HeaderDifatEntries; ++i)
        RecordWriter::Store32(&header[76 + 4 * i], i < fatSectors
                                                       ? firstFat + static_cast<std::uint32_t>(i)
                                                       : FreeSector);

    out.write(reinterpret_cast<const char*>(header.data()), SectorSize);
    out.write(reinterpret_cast<const char*>(stream.data()),
              static_cast<std::streamsize>(stream.size()));
    const Sector zeros{};
    out.write(reinterpret_cast<const char*>(zeros.data()),
              static_cast<std::streamsize>(streamSectors * SectorSize - stream.size()));

    for (std::size_t s = 0; s < fatSectors; ++s) {
        Sector sector;
        for (std::size_t i = 0; i < EntriesPerSector; ++i)
            RecordWriter::Store32(&sector[4 * i], fat[s * EntriesPerSector + i]);
        out.write(reinterpret_cast<const char*>(sector.data()), SectorSize);
    }

    // Each DIFAT sector lists 127 more FAT sectors and ends with the next DIFAT sector.
    std::size_t listed = HeaderDifatEntries;
    for (std::size_t d = 0; d < difatSectors; ++d) {
        Sector sector;
        for (std::size_t i = 0; i < EntriesPerSector - 1; ++i, ++listed) {
            RecordWriter::Store32(
                &sector[4 * i],
                listed < fatSectors ? firstFat + static_cast<std::uint32_t>(listed) : FreeSector);
        }
        RecordWriter::Store32(
            &sector[SectorSize - 4],
            d + 1 < difatSectors ? firstDifat + static_cast<std::uint32_t>(d + 1) : EndOfChain);
        out.write(reinterpret_cast<const char*>(sector.data()), SectorSize);
    }

    Sector dir{};
    PutDirectoryEntry(&dir[0], u"Root Entry", 5, 1, EndOfChain, 0);
    std::u16string name(streamName.begin(), streamName.end());
    PutDirectoryEntry(&dir[DirectoryEntrySize], name, 2, NoStream, 0,
                      static_cast<std::uint32_t>(stream.size()));
    PutUnusedEntry(&dir[2 * DirectoryEntrySize]);
    PutUnusedEntry(&dir[3 * DirectoryEntrySize]);
    out.write(reinterpret_cast<const char*>(dir.data()), SectorSize);

    if (!out)
        return Error{"No se pudo escribir el archivo"};
    return {};
}

}  // namespace Brellix

#include "platform/spreadsheet/Workbook.h"

#include "platform/spreadsheet/BiffString.h"
#include "platform/spreadsheet/CompoundFile.h"
#include "platform/spreadsheet/RecordWriter.h"
#include "platform/spreadsheet/SharedStringTable.h"
#include "platform/spreadsheet/SheetName.h"
#include "platform/spreadsheet/StyleTable.h"

namespace Brellix {

namespace {

// The trailing underscore is needed because EOF is a macro in the C library.
constexpr std::uint16_t EOF_ = 0x000A;
constexpr std::uint16_t INTERFACEHDR = 0x00E1;
constexpr std::uint16_t MMS = 0x00C1;
constexpr std::uint16_t INTERFACEEND = 0x00E2;
constexpr std::uint16_t WRITEACCESS = 0x005C;
constexpr std::uint16_t CODEPAGE = 0x0042;
constexpr std::uint16_t DSF = 0x0161;
constexpr std::uint16_t TABID = 0x013D;
constexpr std::uint16_t FNGROUPCOUNT = 0x009C;
constexpr std::uint16_t WINDOWPROTECT = 0x0019;
constexpr std::uint16_t PROTECT = 0x0012;
constexpr std::uint16_t PASSWORD = 0x0013;
constexpr std::uint16_t PROT4REV = 0x01AF;
constexpr std::uint16_t PROT4REVPASS = 0x01BC;
constexpr std::uint16_t BACKUP = 0x0040;
constexpr std::uint16_t HIDEOBJ = 0x008D;
constexpr std::uint16_t WINDOW1 = 0x003D;
constexpr std::uint16_t DATEMODE = 0x0022;
constexpr std::uint16_t PRECISION = 0x000E;
constexpr std::uint16_t REFRESHALL = 0x01B7;
constexpr std::uint16_t BOOKBOOL = 0x00DA;
constexpr std::uint16_t USESELFS = 0x0160;
constexpr std::uint16_t BOUNDSHEET = 0x0085;

constexpr std::uint16_t Utf16Codepage = 1200;
constexpr std::size_t WriteAccessSize = 112;
// Must stay within 109 bytes: WriteGlobals pads with 112 - 3 - size, an unsigned subtraction that
// would wrap for a longer name.
constexpr std::string_view Author = "Brellix";

// The 1-byte-count string form, used by sheet names (at most 31 characters).
void PutShortString(RecordWriter& out, const BiffString& text) {
    // The count is cut to 8 bits, so a length of 256 would be written as 0 and no longer match the
    // characters after it.
    out.PutU8(static_cast<std::uint8_t>(text.Length()));
    out.PutU8(text.Flags());
    out.PutBytes(text.Characters());
}

}  // namespace

// The tables live on the heap so that the references held by sheets stay valid when the workbook
// is moved. A moved-from workbook has null tables and may only be destroyed or assigned to.
Workbook::Workbook()
    : _strings(std::make_unique<SharedStringTable>()), _styles(std::make_unique<StyleTable>()) {}
// Defined here because the header only declares the table types, and unique_ptr needs them
// complete to delete them. Sheets are declared after the tables, so they are destroyed before what
// they refer to.
Workbook::~Workbook() = default;
Workbook::Workbook(Workbook&&) noexcept = default;
Workbook& Workbook::operator=(Workbook&&) noexcept = default;

ErrorOr<Ref<Sheet>> Workbook::CreateSheet(std::string_view name) {
    if (_sheets.size() >= MaxSheets)
        return Error{"El libro ya tiene el máximo de hojas"};
    TRY(SheetName::Check(name, _sheetKeys));
    _sheetKeys.insert(SheetName::Key(name));
    _sheets.push_back(std::make_unique<Sheet>(std::string(name), Ref<SharedStringTable>(*_strings),
                                              Ref<StyleTable>(*_styles)));
    return Ref<Sheet>(_sheets.back().get());
}

ErrorOr<CellStyle::Id> Workbook::CreateCellStyle(const CellStyle& style) {
    return _styles->Add(style);
}

ErrorOr<std::vector<std::uint8_t>> Workbook::Serialise() const {
    if (_sheets.empty())
        return Error{"El libro no tiene hojas"};
    RecordWriter out;
    std::uint32_t references = 0;
    for (const auto& sheet : _sheets)
        references += sheet->TextCellCount();
    // Roughly 14 bytes per text cell and what its row costs: one allocation for most books.
    out.Reserve(4096 + references * 24 + _strings->Count() * 16);

    std::vector<std::size_t> sheetOffsets;
    WriteGlobals(out, sheetOffsets);
    _strings->Write(out, references);
    out.Empty(EOF_);

    for (std::size_t i = 0; i < _sheets.size(); ++i) {
        out.PatchU32(sheetOffsets[i], static_cast<std::uint32_t>(out.Position()));
        _sheets[i]->Write(out, i == 0);
    }
    if (out.Broken())
        return Error{"Error interno al componer el libro"};
    if (out.Position() < CompoundFile::MinStreamSize)
        out.PutZeros(CompoundFile::MinStreamSize - out.Position());
    return std::move(out.Bytes());
}

Status Workbook::Write(std::ostream& out) const {
    const std::vector<std::uint8_t> stream = TRY(Serialise());
    return CompoundFile::Write(out, "Workbook", stream);
}

// Leaves the globals unfinished: the caller must add the string table and the end record. Appends
// one offset per sheet, in sheet order.
void Workbook::WriteGlobals(RecordWriter& out, std::vector<std::size_t>& sheetOffsets) const {
    out.Bof(RecordWriter::WorkbookGlobals);
    out.Word(INTERFACEHDR, Utf16Codepage);
    out.Word(MMS, 0);
    out.Empty(INTERFACEEND);
    out.Begin(WRITEACCESS);  // the author's name, padded with spaces to the fixed size
    out.PutU16(static_cast<std::uint16_t>(Author.size()));
    out.PutU8(0);
    out.PutBytes(Author);
    // 3 header bytes, 7 letters and 102 spaces make the 112.
    out.PutBytes(std::string(WriteAccessSize - 3 - Author.size(), ' '));
    out.End();
    out.Word(CODEPAGE, Utf16Codepage);
    out.Word(DSF, 0);
    out.Begin(TABID);
    for (std::size_t i = 0; i < _sheets.size(); ++i)
        out.PutU16(static_cast<std::uint16_t>(i + 1));
    out.End();
    out.Word(FNGROUPCOUNT, 14);
    out.Word(WINDOWPROTECT, 0);
    out.Word(PROTECT, 0);
    out.Word(PASSWORD, 0);
    out.Word(PROT4REV, 0);
    out.Word(PROT4REVPASS, 0);
    out.Word(BACKUP, 0);
    out.Word(HIDEOBJ, 0);

    out.Begin(WINDOW1);
    out.PutU16(0x01E0);  // window position and size, in twips
    out.PutU16(0x005A);
    out.PutU16(0x3FCF);
    out.PutU16(0x2A4E);
    out.PutU16(0x0038);  // scroll bars and sheet tabs shown
    out.PutU16(0);       // the first sheet is active
    out.PutU16(0);       // and the first tab shown
    out.PutU16(1);       // one sheet selected
    out.PutU16(0x0258);  // tab bar width ratio
    out.End();

    out.Word(DATEMODE, 0);  // dates count from 1900
    out.Word(PRECISION, 1);
    out.Word(REFRESHALL, 0);
    out.Word(BOOKBOOL, 0);
    _styles->Write(out);
    out.Word(USESELFS, 1);

    for (const auto& sheet : _sheets) {
        out.Begin(BOUNDSHEET);
        // Read just before the placeholder is put, so that the later patch lands on exactly these
        // four bytes.
        sheetOffsets.push_back(out.Position());
        out.PutU32(0);  // offset of the sheet's BOF, patched once known
        out.PutU8(0);   // visible
        out.PutU8(0);   // worksheet
        PutShortString(out, BiffString::FromUtf8(sheet->Name()));
        out.End();
    }
}

}  // namespace Brellix

#include "formats/program_reader.h"

#include "formats/loader.h"

#include <algorithm>

namespace tavrin {
namespace {

constexpr std::uint16_t kImageStart = 0x4009;   // VERSN: file offset 0
constexpr std::uint16_t kProgramStart = 0x407D; // the first BASIC line
constexpr std::size_t kDFile = 0x400C - kImageStart;
constexpr std::size_t kVars = 0x4010 - kImageStart;
constexpr std::size_t kELine = 0x4014 - kImageStart;
constexpr std::uint8_t kNewline = 0x76;
constexpr std::uint8_t kVariablesEnd = 0x80;

// The loader's line 1 as tools/make_loader lays it out: number 1, a length that runs past the
// slot, REM, then the routine that copies the slot (4582h) to 2000h and points I there. Bytes
// outside the slot that no export changes, and that no other program is likely to share.
constexpr std::uint8_t kLoaderCode[] = {
    0x00, 0x01, 0x02, 0x07,                   // line 1, 1794 bytes long: the slot is inside
    0xEA,                                     // REM
    0x21, 0x82, 0x45, 0x11, 0x00, 0x20, 0x01, // LD HL,4582h; LD DE,2000h; LD BC,
    0x00, 0x02, 0xED, 0xB0, 0x3E, 0x20, 0xED, // 0200h; LDIR; LD A,20h; LD I,A
    0x47, 0xC9,                               // RET
};

constexpr OurProgram kOurPrograms[] = {
    {"character set loader", kProgramStart - kImageStart, kLoaderCode, kSlotOffset},
};

std::uint16_t Word(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

} // namespace

std::span<const OurProgram> Our_Programs() {
    return kOurPrograms;
}

bool Is_Program_File(std::span<const std::uint8_t> bytes) {
    if (bytes.size() <= kProgramStart - kImageStart || bytes[0] != 0)
        return false;
    const std::uint16_t d_file = Word(bytes, kDFile);
    const std::uint16_t vars = Word(bytes, kVars);
    const std::uint16_t e_line = Word(bytes, kELine);
    if (!(kProgramStart <= d_file && d_file < vars && vars < e_line))
        return false;
    const std::size_t size = e_line - kImageStart;
    if (bytes.size() < size || bytes[d_file - kImageStart] != kNewline ||
        bytes[size - 1] != kVariablesEnd)
        return false;
    // Each line: number (2), length of the rest (2, low byte first), the rest ending in NEWLINE.
    std::size_t at = kProgramStart - kImageStart;
    const std::size_t end = d_file - kImageStart;
    while (at < end) {
        if (at + 4 > end)
            return false;
        const std::size_t next = at + 4 + Word(bytes, at + 2);
        if (next > end || next == at + 4 || bytes[next - 1] != kNewline)
            return false;
        at = next;
    }
    return true;
}

const OurProgram* Find_Our_Program(std::span<const std::uint8_t> program) {
    const auto found = std::ranges::find_if(kOurPrograms, [&](const OurProgram& ours) {
        return program.size() >= ours.code_offset + ours.code.size() &&
               program.size() >= ours.slot_offset + kMapSize &&
               std::ranges::equal(ours.code, program.subspan(ours.code_offset, ours.code.size()));
    });
    return found == std::end(kOurPrograms) ? nullptr : &*found;
}

Status Read_Program_File(std::span<const std::uint8_t> bytes, MapBytes& out) {
    if (!Is_Program_File(bytes))
        return Status::Failure("this is not a ZX81 program file");
    const OurProgram* ours = Find_Our_Program(bytes);
    if (!ours)
        return Status::Failure("this program file holds no character set that can be read");
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(ours->slot_offset), kMapSize,
                out.begin());
    return Status::Ok();
}

} // namespace tavrin

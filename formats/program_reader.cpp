#include "formats/program_reader.h"

#include "formats/loader.h"
#include "formats/show_program.h"
#include "formats/zx81_program.h"

#include <algorithm>

namespace tavrin {
namespace {

// The loader's line 1 as tools/make_loader lays it out: number 1, a length that takes it past
// the slot, REM, then the routine that copies the slot to 2000h and points I there. Bytes
// outside the slot that no export changes, and that no other program is likely to share.
Bytes Loader_Line_Head() {
    constexpr auto slot = static_cast<std::uint16_t>(kImageStart + kSlotOffset);
    constexpr auto length = static_cast<std::uint16_t>(slot + kSlotSize - (kProgramStart + 4) + 1);
    Bytes head = {0, 1, Low_Byte(length), High_Byte(length), kZxRem};
    const Bytes routine = Install_Set_Routine(slot);
    head.insert(head.end(), routine.begin(), routine.end());
    return head;
}

bool Is_Loader(std::span<const std::uint8_t> program) {
    static const Bytes head = Loader_Line_Head();
    constexpr std::size_t at = kProgramStart - kImageStart;
    return program.size() >= kMinTemplateSize && program.size() >= at + head.size() &&
           std::ranges::equal(head, program.subspan(at, head.size()));
}

constexpr OurProgram kOurPrograms[] = {
    {"character set loader", Is_Loader, kSlotOffset},
    {"screen's show program", Is_Show_Program, kShowSetOffset},
};

} // namespace

std::span<const OurProgram> Our_Programs() {
    return kOurPrograms;
}

bool Is_Program_File(std::span<const std::uint8_t> bytes) {
    if (bytes.size() <= kProgramStart - kImageStart || bytes[kVersnAddress - kImageStart] != 0)
        return false;
    const std::uint16_t d_file = Image_Word(bytes, kDFileAddress);
    const std::uint16_t vars = Image_Word(bytes, kVarsAddress);
    const std::uint16_t e_line = Image_Word(bytes, kELineAddress);
    if (!(kProgramStart <= d_file && d_file < vars && vars < e_line))
        return false;
    const std::size_t size = e_line - kImageStart;
    if (bytes.size() < size || bytes[d_file - kImageStart] != kZxNewline ||
        bytes[size - 1] != kZxVariablesEnd)
        return false;
    // Each line: number (2), length of the rest (2, low byte first), the rest ending in NEWLINE.
    std::size_t at = kProgramStart - kImageStart;
    const std::size_t end = d_file - kImageStart;
    while (at < end) {
        if (at + 4 > end)
            return false;
        const std::size_t next = at + 4 + (bytes[at + 2] | bytes[at + 3] << 8);
        if (next > end || next == at + 4 || bytes[next - 1] != kZxNewline)
            return false;
        at = next;
    }
    return true;
}

const OurProgram* Find_Our_Program(std::span<const std::uint8_t> program) {
    const auto found = std::ranges::find_if(kOurPrograms, [&](const OurProgram& ours) {
        return program.size() >= ours.set_offset + kMapSize && ours.is_one(program);
    });
    return found == std::end(kOurPrograms) ? nullptr : &*found;
}

Status Read_Program_File(std::span<const std::uint8_t> bytes, MapBytes& out) {
    if (!Is_Program_File(bytes))
        return Status::Failure("this is not a ZX81 program file");
    const OurProgram* ours = Find_Our_Program(bytes);
    if (!ours)
        return Status::Failure("this program file holds no character set that can be read");
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(ours->set_offset), kMapSize,
                out.begin());
    return Status::Ok();
}

} // namespace tavrin

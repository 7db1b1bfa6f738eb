#include "formats/show_program.h"

#include "formats/display_file.h"
#include "formats/map_bytes.h"
#include "formats/zx81_program.h"

#include <algorithm>
#include <string>

namespace tavrin {
namespace {

constexpr std::uint16_t kPauseFrames = 40000; // PAUSE waits for a key alone from 32768 on
constexpr std::uint16_t kFramesHigh = 0x4035; // 16437: FRAMES' high byte

// Never fails: every part has a fixed size.
Bytes Build(std::span<const std::uint8_t> map, const ScreenCodes& codes) {
    Bytes program;

    // 1 REM <routine> <set>: the routine starts at 16514 and copies the set that follows it.
    constexpr auto set_address = static_cast<std::uint16_t>(kUsrAddress + kInstallRoutineSize);
    Bytes line1 = {kZxRem};
    const Bytes install = Install_Set_Routine(set_address);
    line1.insert(line1.end(), install.begin(), install.end());
    line1.insert(line1.end(), map.begin(), map.begin() + kMapSize);
    Add_Line(program, 1, line1);

    // 2 RAND USR 16514: runs the routine.
    Bytes line2 = {kZxRand, kZxUsr};
    const Bytes usr = Zx_Number(kUsrAddress);
    line2.insert(line2.end(), usr.begin(), usr.end());
    const std::uint16_t line2_at = Add_Line(program, 2, line2);

    // 3 PAUSE 40000: shows the display file, untouched, until a key is pressed.
    Bytes line3 = {kZxPause};
    const Bytes frames = Zx_Number(kPauseFrames);
    line3.insert(line3.end(), frames.begin(), frames.end());
    Add_Line(program, 3, line3);

    // 4 POKE 16437,255: the ZX81 manual's cure for PAUSE, which can leave FRAMES' top bit clear
    // when a key ends it. Then the program ends, and the ZX81 prints its report.
    Bytes line4 = {kZxPoke};
    const Bytes address = Zx_Number(kFramesHigh);
    const Bytes value = Zx_Number(255);
    line4.insert(line4.end(), address.begin(), address.end());
    line4.push_back(kZxComma);
    line4.insert(line4.end(), value.begin(), value.end());
    Add_Line(program, 4, line4);

    // Auto-run: once LOAD ends, BASIC goes on at line 2, with the screen already in place.
    return Program_File(program, Display_File_Bytes(codes), line2_at);
}

} // namespace

Status Show_Program_Bytes(std::span<const std::uint8_t> map, const ScreenCodes& codes, Bytes& out) {
    if (std::string reason = Short_Map_Fault(map); !reason.empty())
        return Status::Failure("Cannot make the program file: " + reason);
    out = Build(map, codes);
    return Status::Ok();
}

bool Is_Show_Program(std::span<const std::uint8_t> bytes) {
    std::array<std::uint8_t, kMapSize> map{};
    ScreenCodes codes{};
    return Read_Show_Program(bytes, map, codes).ok();
}

// The set and the screen sit at fixed offsets; the file is one of ours when the program made of
// them is the file, byte for byte.
Status Read_Show_Program(std::span<const std::uint8_t> bytes,
                         std::array<std::uint8_t, kMapSize>& map, ScreenCodes& codes) {
    if (bytes.size() != kShowProgramSize)
        return Status::Failure("Cannot read the program file: it is not a screen's show program");
    std::array<std::uint8_t, kMapSize> set{};
    std::copy_n(bytes.begin() + kShowSetOffset, kMapSize, set.begin());
    ScreenCodes screen{};
    for (int row = 0; row < kScreenRows; ++row)
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(kShowDisplayOffset + 1 +
                                                                row * (kScreenColumns + 1)),
                    kScreenColumns, screen.begin() + row * kScreenColumns);
    if (!std::ranges::equal(Build(set, screen), bytes))
        return Status::Failure("Cannot read the program file: it is not a screen's show program");
    map = set;
    codes = screen;
    return Status::Ok();
}

} // namespace tavrin

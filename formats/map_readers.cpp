/*
 * Keeps a fixed table of readers for files this program writes, asked in table order.
 * Find_Map_Reader returns the first entry whose recognises accepts the bytes, so bytes that an
 * earlier entry recognises never reach a later entry's reader.
 */
#include "formats/map_readers.h"

#include "formats/listing_reader.h"
#include "formats/program_reader.h"
#include "formats/source_reader.h"
#include "formats/tape_reader.h"

#include <algorithm>

namespace tavrin {
namespace {

constexpr MapReader kReaders[] = {
    {"tape recording", Is_Recording, Read_Recording},
    {"program file", Is_Program_File, Read_Program_File},
    {"BASIC listing", Is_Listing, Read_Listing},
    {"assembler or C source", Is_Byte_Source, Read_Byte_Source},
};

} // namespace

std::span<const MapReader> Map_Readers() {
    return kReaders;
}

const MapReader* Find_Map_Reader(std::span<const std::uint8_t> bytes) {
    const auto found = std::ranges::find_if(
        kReaders, [&](const MapReader& reader) { return reader.recognises(bytes); });
    // The pointer is into the static table, so it stays valid after the call.
    return found == std::end(kReaders) ? nullptr : &*found;
}

} // namespace tavrin

/*
 * Makes a loader program file by copying a template and writing map bytes 0..511 over its slot at
 * offset 1401. Template_Fault checks only the template's length. Loader_Bytes checks the template
 * and the map, then patches the slot. Read_Loader_Template reads a template file and checks it.
 * Save_Loader chains these steps and then Write_File. On any failure, out is never assigned.
 */
#include "formats/loader.h"

#include "formats/map_bytes.h"

#include <algorithm>
#include <string>

namespace tavrin {
namespace {

// Why tmpl cannot serve as a loader template, or an empty text when it can.
std::string Template_Fault(std::span<const std::uint8_t> tmpl) {
    if (tmpl.empty())
        return "the loader template is empty";
    // For example, a 1900-byte template is short of 1913 (1401 + 512), so the message names
    // offsets 1401 to 1912. An empty template gets its own message first.
    if (tmpl.size() < kMinTemplateSize)
        return "the loader template is " + std::to_string(tmpl.size()) +
               " bytes long; it needs at least " + std::to_string(kMinTemplateSize) +
               " to hold the character map at offsets " + std::to_string(kSlotOffset) + " to " +
               std::to_string(kMinTemplateSize - 1);
    return {};
}

} // namespace

Status Loader_Bytes(std::span<const std::uint8_t> tmpl, std::span<const std::uint8_t> map,
                    Bytes& out) {
    if (std::string reason = Template_Fault(tmpl); !reason.empty())
        return Status::Failure("Cannot make the program file: " + reason);
    if (std::string reason = Short_Map_Fault(map); !reason.empty())
        return Status::Failure("Cannot make the program file: " + reason);
    Bytes bytes(tmpl.begin(), tmpl.end());
    // Only the first kSlotSize map bytes are copied, so any bytes past 512 are ignored. Template
    // bytes outside the slot are kept as they are.
    std::copy_n(map.begin(), kSlotSize, bytes.begin() + kSlotOffset);
    // Moved only after both checks pass, so a failure leaves out as it was.
    out = std::move(bytes);
    return Status::Ok();
}

Status Read_Loader_Template(const std::filesystem::path& template_path, Bytes& out,
                            const Read_Options& options) {
    Bytes tmpl;
    if (Status read = Read_File(template_path, tmpl, kWholeFile, options); !read)
        return read;
    if (std::string reason = Template_Fault(tmpl); !reason.empty())
        return Status::Failure(File_Error("use", template_path, reason));
    out = std::move(tmpl);
    return Status::Ok();
}

Status Save_Loader(std::span<const std::uint8_t> map, const std::filesystem::path& path,
                   const std::filesystem::path& template_path, const Read_Options& read_options,
                   const Write_Options& write_options) {
    // Read at every export, never kept: a template replaced meanwhile is taken as it now is.
    Bytes tmpl;
    if (Status read = Read_Loader_Template(template_path, tmpl, read_options); !read)
        return read;
    // Checked here as well as in Loader_Bytes so that this failure names the output path, not just
    // the program file.
    if (std::string reason = Short_Map_Fault(map); !reason.empty())
        return Status::Failure(File_Error("write", path, reason));

    Bytes program;
    if (Status made = Loader_Bytes(tmpl, map, program); !made)
        return made;
    return Write_File(path, program, write_options);
}

} // namespace tavrin

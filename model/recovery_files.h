#pragma once

#include "model/status.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin {

// Where a run keeps its unsaved work so that a crash, a kill or a power cut does not lose it:
// $XDG_STATE_HOME/tavrin-factory, or ~/.local/state/tavrin-factory when XDG_STATE_HOME is unset,
// empty or not absolute (as the XDG base directory rules say). Empty when HOME is not set either.
std::filesystem::path Recovery_Dir(const char* xdg_state_home, const char* home);
// The same from this process's environment.
std::filesystem::path Recovery_Dir();

// Makes dir and the folders missing above it, each private to its owner (mode 0700); a folder
// that exists is left as it is.
Status Make_Private_Dir(const std::filesystem::path& dir);

// The file of one part of a run's work: dir/recovery-<pid><extension> (extension ".chr").
std::filesystem::path Recovery_File(const std::filesystem::path& dir, long pid,
                                    std::string_view extension);

// Whether pid is a running process whose executable is named program. A process whose
// executable cannot be looked at (another user's) counts as running, so that its files are
// never taken from it.
bool Is_Running(long pid, std::string_view program);

// The files that a run left, one a part, by extension.
struct Recovered_Run {
    long pid = 0;
    std::filesystem::file_time_type time = std::filesystem::file_time_type::min(); // newest file
    std::map<std::string, std::filesystem::path> files;
};

// The runs whose files lie in dir and that are over: no running process named program has their
// pid, or self has it now (the pid was reused after a crash). The newest first.
std::vector<Recovered_Run> Find_Recovered(const std::filesystem::path& dir,
                                          std::string_view program, long self);

} // namespace tavrin

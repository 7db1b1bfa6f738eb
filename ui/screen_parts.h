#pragma once

#include "ui/close_guard.h"

namespace tavrin {

class Recovery;
class ScreenDocument;
class ScreenFiles;

// The ZX81 screen as a part of the work that closing asks about; its save is "Save screen".
CloseGuard::Part Screen_Close_Part(const ScreenDocument& screen, ScreenFiles& files);

// The screen as a part of the work kept for recovery: its display file (".d81") while it is
// unsaved, restored as one undoable step.
void Keep_Screen(Recovery& recovery, ScreenDocument& screen);

} // namespace tavrin

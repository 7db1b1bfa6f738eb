#pragma once

#include "model/status.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <span>

namespace tavrin {

class Document;

// The edits of one character that the keyboard and the context menu add to the toolbar's: each
// builds the new 8 bytes with the model's functions and pushes them as one undoable step.
class CharEdits {
public:
    explicit CharEdits(Document& document) : document_(document) {}

    using Transform_Fn = std::function<void(std::span<std::uint8_t> map, int c)>;
    void Transform(int c, const Transform_Fn& transform, const QString& text);

    // The character as clipboard text, and back; Paste_Text gives the reason when text is no
    // character, and then changes nothing.
    QString Copy_Text(int c) const;
    Status Paste_Text(int c, const QString& text);

    // Character c as in the ZX81's own set (the default map file), or as last saved.
    Status Revert_To_Original(int c);
    void Revert_To_Saved(int c);

private:
    Document& document_;
};

} // namespace tavrin

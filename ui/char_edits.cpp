/*
 * Each edit reads character c's 8 rows from the document, builds new rows, and stores them through
 * Set_Char under an undo text. Paste and revert-to-original return a failing Status before
 * Set_Char, so a failure leaves the document unchanged.
 */
#include "ui/char_edits.h"

#include "model/char_text.h"
#include "ui/document.h"

#include <algorithm>

namespace tavrin {

void CharEdits::Transform(int c, const Transform_Fn& transform, const QString& text) {
    CharRows rows = document_.Char(c);
    // The transform sees only this character's 8 bytes, so it is given 0 as the character whose
    // rows it changes.
    transform(rows, 0);
    document_.Set_Char(c, rows, text);
}

QString CharEdits::Copy_Text(int c) const {
    return QString::fromStdString(Char_To_Text(document_.Char(c)));
}

Status CharEdits::Paste_Text(int c, const QString& text) {
    std::string reason;
    const std::optional<CharRows> rows = Char_From_Text(text.toStdString(), &reason);
    if (!rows)
        return Status::Failure("The clipboard holds no character: " + reason + ".");
    document_.Set_Char(c, *rows, QStringLiteral("Paste text"));
    return Status::Ok();
}

Status CharEdits::Revert_To_Original(int c) {
    Bytes original;
    if (Status status = Read_Original(document_.State(), original); !status)
        return status;
    CharRows rows{};
    // Character c's rows start at byte 8 * c; for c = 10 these are bytes 80..87 of the original
    // map.
    std::copy_n(original.begin() + 8 * c, 8, rows.begin());
    document_.Set_Char(c, rows, QStringLiteral("Revert to ZX81 character"));
    return Status::Ok();
}

void CharEdits::Revert_To_Saved(int c) {
    CharRows rows{};
    std::copy_n(document_.Saved_Map().begin() + 8 * c, 8, rows.begin());
    document_.Set_Char(c, rows, QStringLiteral("Revert to saved"));
}

} // namespace tavrin

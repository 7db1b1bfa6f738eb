/*
 * Carries out the editing commands on the current character. Each reads the character or map from
 * document_, builds the new bytes with the model's functions and pushes them through Set_Char or
 * Replace_Map. The result is one undoable step, or none when the bytes already match. Commands
 * that need the default map read it from app_dir_; when that read fails, they return the Status
 * and leave the document unchanged.
 */
#include "ui/edit_commands.h"

#include "model/char_text.h"
#include "ui/document.h"

namespace tavrin {

Status EditCommands::New_Map() {
    Bytes original;
    if (Status status = Read_Original(app_dir_, original); !status)
        return status;
    // "NEW" is the name the close question uses for what replaced an unsaved drawing.
    document_.Replace_Map(std::move(original), tr("New"), QStringLiteral("NEW"));
    return Status::Ok();
}

void EditCommands::Copy() {
    document_.Copy_Char(document_.Current_Char());
}

void EditCommands::Paste() {
    // The buffer is copied into a local first, so the lambda refers to that local copy.
    const CopyBuffer copied = document_.Copy_Buffer();
    Transform([&copied](std::span<std::uint8_t> m, int at) { Paste_Char(m, at, copied); },
              tr("Paste"));
}

void EditCommands::Transform(const Transform_Fn& transform, const QString& text) {
    const int c = document_.Current_Char();
    CharRows rows = document_.Char(c);
    // transform sees only the 8 rows of the character as its map, with c = 0, so a function
    // written for a whole map edits this character alone.
    transform(rows, 0);
    document_.Set_Char(c, rows, text);
}

QString EditCommands::Copy_Text() const {
    return QString::fromStdString(Char_To_Text(document_.Char(document_.Current_Char())));
}

Status EditCommands::Paste_Text(const QString& text) {
    std::string reason;
    const std::optional<CharRows> rows = Char_From_Text(text.toStdString(), &reason);
    if (!rows)
        return Status::Failure(tr("The clipboard holds no character: %1.")
                                   .arg(QString::fromStdString(reason))
                                   .toStdString());
    document_.Set_Char(document_.Current_Char(), *rows, tr("Paste text"));
    return Status::Ok();
}

Status EditCommands::Revert_To_Original() {
    Bytes original;
    if (Status status = Read_Original(app_dir_, original); !status)
        return status;
    const int c = document_.Current_Char();
    // Char_Rows takes character c out of the default map, so only the current character reverts.
    document_.Set_Char(c, Char_Rows(original, c), tr("Revert to ZX81 character"));
    return Status::Ok();
}

void EditCommands::Revert_To_Saved() {
    const int c = document_.Current_Char();
    document_.Set_Char(c, Char_Rows(document_.Saved_Map(), c), tr("Revert to saved"));
}

} // namespace tavrin

#pragma once

#include "model/charmap.h"

#include <QObject>
#include <QString>
#include <QUndoStack>

#include <span>

namespace tavrin {

// The map being edited and its history. Every change of CharMap is a command pushed on the undo
// stack here, and every view, in the editor window or another, learns of it from the signals.
class Document : public QObject {
    Q_OBJECT
public:
    // state.CharMap must already hold the map; it is the clean (saved) state to begin with.
    explicit Document(ModMain& state, QObject* parent = nullptr);

    ModMain& State() { return state_; }
    const ModMain& State() const { return state_; }
    std::span<const std::uint8_t> Map() const { return state_.CharMap; }
    CharRows Char(int c) const;

    QUndoStack* Undo_Stack() { return &undo_stack_; }

    // Character c becomes rows, as one undoable step named text. Nothing happens, and no step is
    // made, when the character already holds rows.
    void Set_Char(int c, const CharRows& rows, const QString& text);

    // Between the two, the changes of one character made through Set_Char are one step: a drag
    // stroke is undone as a whole.
    void Begin_Stroke();
    void End_Stroke();
    bool In_Stroke() const { return stroke_ != 0; }

    // The whole map, its length included, becomes map as one step named text (NEW, OPEN).
    void Replace_Map(Bytes map, const QString& text);

    // The map as last saved or opened, or as at start-up.
    const Bytes& Saved_Map() const { return saved_map_; }
    void Mark_Saved();
    bool Is_Modified() const { return state_.CharMap != saved_map_; }

    // Used by the commands: they change the map only through these, which tell the views.
    void Apply_Char(int c, const CharRows& rows);
    void Apply_Map(const Bytes& map);
    void Announce_History_Step(int c) { emit historyStepped(c); }

signals:
    // The 8 bytes of character c changed.
    void charChanged(int c);
    // Any byte of the map, and its length, may have changed.
    void mapReplaced();
    // An undo or redo changed the map; c is the character it touched, to be selected now.
    void historyStepped(int c);

private:
    ModMain& state_;
    QUndoStack undo_stack_;
    Bytes saved_map_;
    int stroke_ = 0;      // the stroke under way, 0 when none
    int last_stroke_ = 0; // numbers strokes so that two never merge
};

} // namespace tavrin

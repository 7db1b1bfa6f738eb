#pragma once

#include "model/charmap.h"

#include <QObject>
#include <QString>
#include <QUndoStack>

#include <functional>
#include <optional>

namespace tavrin {

class CharCommand;
class MapCommand;

// The editing state and its history: the map, the current character, the copy buffer and the
// undo stack, whose clean index is the saved map. Everything is read through const access; the
// map changes only through the undo commands pushed here, and every view, in the editor window
// or another, learns of each change from the signals.
//
// Unsaved work is a place in the history, never a comparison of bytes: the map is saved only at
// the map step that was the latest applied one when it was saved, so that a drawing undone by
// hand, or thrown away by NEW, still counts. The screen's steps share the stack and keep their
// own saved place (ScreenDocument): the map's ignores them.
// A step that replaces the whole map (NEW, OPEN, a drop, an imported picture) while the map is
// not clean is marked: the drawing it replaced was never saved, and only Undo can bring it back.
// The mark goes when that drawing is saved (the user undid back to it and saved it); until then
// closing the window asks, even when the map in the window is saved.
class Document : public QObject {
    Q_OBJECT
public:
    // map (at least kMapSize bytes) is the saved state to begin with.
    explicit Document(Bytes map, QObject* parent = nullptr);

    const Bytes& Map() const { return state_.CharMap; }
    CharRows Char(int c) const;
    int Current_Char() const { return state_.CurChar; }
    const CopyBuffer& Copy_Buffer() const { return state_.CopyBuf; }
    bool Can_Paste() const { return can_paste_; }

    QUndoStack* Undo_Stack() { return &undo_stack_; }

    // The selection (scroll bar, picker, undo and redo): no step of the history.
    void Select_Char(int c);
    // COPY: character c into the copy buffer; PASTE can be used from then on.
    void Copy_Char(int c);

    // Character c becomes rows, as one undoable step named text; nothing happens, and no step is
    // made, when it already holds rows. Steps of one stroke (a number from New_Stroke) merge, on
    // one character or several, so that a drag is undone whole; stroke 0 merges with nothing.
    void Set_Char(int c, const CharRows& rows, const QString& text, int stroke = 0);
    int New_Stroke() { return ++last_stroke_; }

    // The whole map, its length included, becomes map as one step named text (NEW, OPEN);
    // command names it where the user is told what it replaced ("OPEN"), empty: text.
    void Replace_Map(Bytes map, const QString& text, const QString& command = {});

    // The map as last saved or opened, or as at start-up.
    const Bytes& Saved_Map() const { return saved_map_; }
    // The map as it is now is saved (SAVE, OPEN): its saved place in the history moves here.
    void Mark_Saved();
    // The map differs from the saved state by at least one map step of the history
    // (cleanChanged tells when this changes).
    bool Is_Modified() const { return head_ != saved_head_; }

    // Work that the history holds but the window does not show: the latest drawing that a
    // whole-map step replaced before it was ever saved. It can still be brought back.
    struct Replaced_Work {
        QString command; // what replaced it: "OPEN"
        bool by_undo;    // Undo brings it back; else Redo (it lies ahead of the map shown)
        Bytes map;
    };
    std::optional<Replaced_Work> Unsaved_Replaced_Work() const;

signals:
    // The 8 bytes of character c changed.
    void charChanged(int c);
    // Any byte of the map, and its length, may have changed.
    void mapReplaced();
    // Another character is the current one.
    void currentCharChanged(int c);
    // PASTE has something to paste (from the first COPY on).
    void pasteAvailableChanged(bool available);
    // The history reached or left the map step that was last saved.
    void cleanChanged(bool clean);
    // The map was saved as it is now (also when it already was, and cleanChanged stays silent).
    void saved();

private:
    // The only writers of the map: the commands, as they are pushed, undone and redone.
    friend class CharCommand;
    friend class MapCommand;
    void Apply_Char(int c, const CharRows& rows);
    void Apply_Map(const Bytes& map);
    // The latest map step applied, by its number (0: none); a new step gets the next number.
    void Set_Head(long head);
    long Next_Serial() { return ++last_serial_; }
    long Head() const { return head_; }
    // The index of the first map step at or after the history's index: the next one to redo.
    int Next_Map_Step() const;

    ModMain state_;
    QUndoStack undo_stack_;
    Bytes saved_map_;
    bool can_paste_ = false;
    int last_stroke_ = 0; // numbers strokes so that two never merge
    long last_serial_ = 0;
    long head_ = 0;
    long saved_head_ = 0;
};

// Runs refresh, for as long as context lives, whenever the current character may look
// different: another one is selected, its bytes change, or the whole map is replaced. For the
// views of the current character.
void Follow_Current_Char(const Document& document, QObject* context,
                         const std::function<void()>& refresh);

} // namespace tavrin

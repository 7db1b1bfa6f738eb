#pragma once

#include "model/charmap.h"

#include <QUndoCommand>

#include <vector>

namespace tavrin {

class Document;

// The steps that change the map, its own history within the stack shared with the screen. Each
// knows its number and the map step applied before it, so that the document knows which map
// step is applied, whatever screen steps lie between.
struct Map_Step_Place {
    long serial = 0;
    long head_before = 0;
};

// One character rewritten: holds its 8 bytes before and after, so that ten thousand steps stay
// small. Commands of the same stroke merge into one, also when the stroke crosses several
// characters (drawn across cells of the ZX81 screen). Only the document makes them.
class CharCommand : public QUndoCommand {
public:
    static constexpr int kStrokeId = 1;

    void undo() override;
    void redo() override;
    int id() const override { return stroke_ != 0 ? kStrokeId : -1; }
    bool mergeWith(const QUndoCommand* other) override;

private:
    friend class Document;

    // The steps that change the map, its own history within the stack shared with the screen. Each
    // knows its number and the map step applied before it, so that the document knows which map
    // step is applied, whatever screen steps lie between.
    struct Map_Step_Place {
        long serial = 0;
        long head_before = 0;
    };
    CharCommand(Document& document, int c, const CharRows& before, const CharRows& after,
                int stroke, const QString& text);

    struct Piece {
        int c;
        CharRows before;
        CharRows after;
    };

    Document& document_;
    int stroke_;
    bool pushed_ = false; // the first redo is the edit itself, not a step through the history
    Map_Step_Place place_;
    std::vector<Piece> pieces_; // in the order the stroke first touched them
};

// The whole map replaced (NEW, OPEN): both maps are kept whole, lengths included. Only the
// document makes them.
class MapCommand : public QUndoCommand {
public:
    void undo() override;
    void redo() override;

private:
    friend class Document;

    // The steps that change the map, its own history within the stack shared with the screen. Each
    // knows its number and the map step applied before it, so that the document knows which map
    // step is applied, whatever screen steps lie between.
    struct Map_Step_Place {
        long serial = 0;
        long head_before = 0;
    };
    MapCommand(Document& document, Bytes before, Bytes after, int touched, const QString& text);

    Document& document_;
    int touched_; // the character selected when the map was replaced
    bool pushed_ = false;
    Map_Step_Place place_;
    Bytes before_;
    Bytes after_;
    QString command_;               // how the user is told what replaced the map: "OPEN"
    bool replaces_unsaved_ = false; // before_ was never saved (see Document)
};

// A step of the map's own (not the screen's).
bool Is_Map_Step(const QUndoCommand* step);

} // namespace tavrin

#pragma once

#include "model/fileio.h"
#include "model/recovery_files.h"
#include "ui/message_sink.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace tavrin {

class Document;

// Unsaved work kept on disk while the program runs, as document editors do: a short while after
// the last change it is written (through the safe writer) to recovery-<pid>.<part> in the
// recovery folder, and it is removed once nothing is at stake (saved, discarded, or the window
// closed cleanly). At start, the files of runs that did not end cleanly are offered back. The
// work comes in parts, one file each, so that another document can join.
class Recovery : public QObject {
    Q_OBJECT
public:
    struct Part {
        std::string extension;                            // ".chr"
        std::function<std::optional<Bytes>()> at_stake;   // nullopt: nothing unsaved
        std::function<Status(const Bytes& kept)> restore; // opened again as unsaved work
    };

    enum class Answer { kOpen, kDiscard, kLater };
    using Offer = std::function<Answer(const Recovered_Run& run)>;

    static constexpr std::chrono::milliseconds kDelay{2000};

    // Files go to dir (made private when first needed); program is the executable's name by which
    // a live run is told from a dead one; failures to keep the work are told through sink, once
    // until a write succeeds again. The offer is a question box over window.
    Recovery(std::filesystem::path dir, QWidget* window, Message_Sink sink,
             std::string program = "tavrin-factory");

    void Add_Part(Part part) { parts_.push_back(std::move(part)); }
    void Set_Offer(Offer offer) { offer_ = std::move(offer); }
    void Set_Delay(std::chrono::milliseconds delay) { delay_ = delay; }

    // The work changed: written once the delay passes without another change (or removed then,
    // when nothing is at stake any more).
    void Work_Changed();
    // Some work was saved: when nothing is at stake any more, the files go at once.
    void Work_Saved();
    // Every part written (or removed) now.
    Status Write_Now();
    // This run's files removed: nothing is to be recovered from it.
    void Remove();

    // The file of a part of this run.
    std::filesystem::path File(const std::string& extension) const;

    // Offers each run that ended without cleaning up, the newest first, until one is opened or
    // left for later. Opened, its parts become this run's unsaved work and its files go.
    void Offer_Recovered();

private:
    bool At_Stake() const;
    void Keep();
    Status Open(const Recovered_Run& run);

    std::filesystem::path dir_;
    std::string program_;
    Message_Sink sink_;
    std::vector<Part> parts_;
    Offer offer_;
    QTimer timer_;
    std::chrono::milliseconds delay_ = kDelay;
    bool told_ = false; // a failure to keep the work was told
};

// The character map's parts of the work, kept as the document changes: the drawing that a
// whole-map step (NEW, OPEN) replaced before it was saved (".replaced.chr"), and the map shown
// when it is unsaved (".chr"). Each is restored as one undoable step, the older first.
void Keep_Map(Recovery& recovery, Document& document);

} // namespace tavrin

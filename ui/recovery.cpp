/*
 * Keeps unsaved work in files named after this process, so that a crashed run can be offered back.
 * Each change restarts a single-shot timer whose timeout writes every part at stake and removes
 * the file of each part that is not. A save either restarts the timer or, when nothing is at
 * stake, removes the files at once. At start each dead run is offered; opening one restores its
 * parts, writes them again under this run's pid and only then deletes the old files.
 */
#include "ui/recovery.h"

#include "model/charmap.h"
#include "ui/document.h"

#include <QDateTime>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace fs = std::filesystem;

namespace tavrin {

namespace {

QDateTime File_Time(fs::file_time_type time) {
    // file_clock need not share the system clock's epoch, so the time is converted before seconds
    // since the Unix epoch are taken.
    const auto system = std::chrono::file_clock::to_sys(time);
    return QDateTime::fromSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count());
}

Recovery::Offer Offer_Box(QWidget* window) {
    return [window](const Recovered_Run& run) {
        QMessageBox box(
            QMessageBox::Question, window->windowTitle(),
            Recovery::tr("A drawing from a run that did not end cleanly was recovered: open it?"),
            QMessageBox::NoButton, window);
        box.setInformativeText(
            Recovery::tr("It was kept at %1. Later keeps it for the next start.")
                .arg(QLocale().toString(File_Time(run.time), QLocale::ShortFormat)));
        QPushButton* open = box.addButton(Recovery::tr("&Open"), QMessageBox::AcceptRole);
        QPushButton* discard =
            box.addButton(Recovery::tr("&Discard"), QMessageBox::DestructiveRole);
        QPushButton* later = box.addButton(Recovery::tr("&Later"), QMessageBox::RejectRole);
        box.setDefaultButton(open);
        // Escape gives Later, and any click other than Open or Discard falls through to Later too.
        box.setEscapeButton(later);
        box.exec();
        if (box.clickedButton() == open)
            return Recovery::Answer::kOpen;
        if (box.clickedButton() == discard)
            return Recovery::Answer::kDiscard;
        return Recovery::Answer::kLater;
    };
}

void Remove_Files(const Recovered_Run& run) {
    for (const auto& [extension, path] : run.files) {
        std::error_code ignored; // a file already gone is what was wanted
        fs::remove(path, ignored);
    }
}

} // namespace

Recovery::Recovery(fs::path dir, QWidget* window, Message_Sink sink, std::string program)
    : dir_(std::move(dir)), program_(std::move(program)), sink_(std::move(sink)),
      offer_(Offer_Box(window)) {
    // Single-shot and restarted by each change, so the write happens once the delay passes with no
    // further change.
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { Keep(); });
}

fs::path Recovery::File(const std::string& extension) const {
    return Recovery_File(dir_, static_cast<long>(::getpid()), extension);
}

bool Recovery::At_Stake() const {
    return std::ranges::any_of(parts_,
                               [](const Part& part) { return part.at_stake().has_value(); });
}

void Recovery::Work_Changed() {
    timer_.start(delay_);
}

void Recovery::Work_Saved() {
    // Another part may still be unsaved, so the files must still be written.
    if (At_Stake()) {
        timer_.start(delay_);
    } else {
        timer_.stop();
        Remove();
    }
}

Status Recovery::Write_Now() {
    // Stopped so that a pending timeout does not write again right after this call.
    timer_.stop();
    // The folder is made first; a failure there or in any write returns at once, and the parts
    // after it are neither written nor removed.
    if (Status made = Make_Private_Dir(dir_); !made)
        return made;
    for (const Part& part : parts_) {
        const fs::path file = File(part.extension);
        if (const std::optional<Bytes> bytes = part.at_stake()) {
            if (Status written = Write_File(file, *bytes); !written)
                return written;
        } else {
            // A part with nothing at stake loses its file, so a crash cannot offer stale work.
            std::error_code ignored;
            fs::remove(file, ignored);
        }
    }
    return Status::Ok();
}

// A failure is told once: the next change would tell it again every two seconds.
void Recovery::Keep() {
    const Status status = Write_Now();
    if (!status && !told_)
        sink_(tr("Unsaved work cannot be kept for recovery after a crash.") +
              QStringLiteral("\n\n") + QString::fromStdString(status.error()));
    // A successful write clears told_, so a later failure is told again.
    told_ = !status.ok();
}

void Recovery::Remove() {
    for (const Part& part : parts_) {
        std::error_code ignored;
        fs::remove(File(part.extension), ignored);
    }
}

Status Recovery::Open(const Recovered_Run& run) {
    for (const Part& part : parts_) {
        const auto found = run.files.find(part.extension);
        // A run lacking one part's file skips that part; its other parts are still restored.
        if (found == run.files.end())
            continue;
        Bytes kept;
        // A read or restore failure returns at once: parts restored before it stay restored, and
        // no file is written or removed.
        if (Status read = Read_File(found->second, kept, kReadLimit, {.ordinary_only = true});
            !read)
            return read;
        if (Status restored = part.restore(kept); !restored)
            return Status::Failure(File_Error("read", found->second, restored.error()));
    }
    // Kept again as this run's before the old files go, so that no moment holds no copy.
    if (Status kept = Write_Now(); !kept)
        return kept;
    Remove_Files(run);
    return Status::Ok();
}

void Recovery::Offer_Recovered() {
    for (const Recovered_Run& run : Find_Recovered(dir_, program_, static_cast<long>(::getpid()))) {
        switch (offer_(run)) {
        case Answer::kOpen:
            if (Status opened = Open(run); !opened)
                sink_(tr("The recovered drawing was not opened.") + QStringLiteral("\n\n") +
                      QString::fromStdString(opened.error()));
            // Once an open has been tried, whether it worked or not, no further runs are offered.
            return;
        case Answer::kDiscard:
            // Discard deletes this run's files and moves on to the next run; Later stops at once,
            // leaving this run and the rest for the next start.
            Remove_Files(run);
            break;
        case Answer::kLater:
            return;
        }
    }
}

void Keep_Map(Recovery& recovery, Document& document) {
    // A raw map, as this run wrote it, becomes the map as one step; the map's length stays.
    const auto restore = [&document](const Bytes& kept) {
        // A shorter file is refused. copy_n takes min(kept, map) bytes, so a longer file is cut to
        // the map's length, and a map longer than the file keeps its own tail.
        if (kept.size() < kMapSize)
            return Status::Failure("it holds " + std::to_string(kept.size()) +
                                   " bytes, fewer than a character set's " +
                                   std::to_string(kMapSize));
        Bytes map = document.Map();
        std::copy_n(kept.begin(), std::min(kept.size(), map.size()), map.begin());
        document.Replace_Map(std::move(map), Recovery::tr("Open recovered drawing"),
                             Recovery::tr("the recovered drawing was opened"));
        return Status::Ok();
    };
    // The older drawing first, so that the map shown comes back as the latest step.
    recovery.Add_Part({".replaced.chr",
                       [&document]() -> std::optional<Bytes> {
                           // When the document reports replaced work, its map is this part;
                           // otherwise the next write removes this file.
                           if (auto replaced = document.Unsaved_Replaced_Work())
                               return std::move(replaced->map);
                           return std::nullopt;
                       },
                       restore});
    recovery.Add_Part({".chr",
                       [&document]() -> std::optional<Bytes> {
                           // An unmodified document has its .chr file removed rather than written.
                           if (document.Is_Modified())
                               return document.Map();
                           return std::nullopt;
                       },
                       restore});
    // Every signal below restarts the same timer, so a burst of changes ends in a single write.
    const auto changed = [&recovery] { recovery.Work_Changed(); };
    QObject::connect(document.Undo_Stack(), &QUndoStack::indexChanged, &recovery, changed);
    QObject::connect(&document, &Document::charChanged, &recovery, changed); // a stroke's merges
    QObject::connect(&document, &Document::saved, &recovery, &Recovery::Work_Saved);
}

} // namespace tavrin

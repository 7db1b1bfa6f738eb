#pragma once

#include <QCoreApplication>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace tavrin {

class Document;

// What one part of the user's work (the character map) would lose if the window closed now.
struct Work_At_Stake {
    bool unsaved = false; // what the window shows differs from what was saved
    QString replaced_by;  // not empty: a drawing that this command replaced was never saved
    bool by_undo = true;  // that drawing comes back with Undo; else with Redo
};

// The question before closing, as the user reads it.
struct Close_Question {
    QString text;          // what is at stake
    QString informative;   // what the answers do
    bool can_save = false; // Save is offered: some part is unsaved as the window shows it
};

// What closing the editor window (or ending the session) does with unsaved work: when nothing
// is at stake it closes at once; otherwise the user is told what would be lost and asked once
// whether to save it first, to discard it, or to stay. The work comes in parts, each saved
// through its own command, so that another document can join the question.
class CloseGuard {
    Q_DECLARE_TR_FUNCTIONS(CloseGuard)

public:
    enum class Answer { kSave, kDiscard, kCancel };
    using Question = std::function<Answer(const Close_Question&)>;

    struct Part {
        QString name; // "character map"
        std::function<Work_At_Stake()> at_stake;
        std::function<void()> save; // its SAVE, with its own dialog
    };

    // The question box stands over window.
    explicit CloseGuard(QWidget* window);

    void Add_Part(Part part) { parts_.push_back(std::move(part)); }

    // Tests answer the question themselves.
    void Set_Question(Question question) { question_ = std::move(question); }

    // The question closing would ask now; nullopt when nothing is at stake.
    std::optional<Close_Question> Question_Now() const;

    // Whether the window may close now; SAVE cancelled or failed keeps it open, work unsaved.
    bool May_Close();

    // The session is ending (logout): what QSessionManager allows. The question is asked as the
    // close box asks it, when interaction is allowed, and Cancel cancels the logout; then forget
    // runs (the work is saved or discarded). Without interaction, keep runs (the work must
    // survive the session's end).
    struct Session_End {
        std::function<bool()> allows_interaction;
        std::function<void()> release; // interaction is over
        std::function<void()> cancel;
    };
    void Session_Ending(const Session_End& session, const std::function<void()>& keep,
                        const std::function<void()>& forget);

private:
    std::vector<Part> parts_;
    Question question_;
};

// The character map as a part of the work; save runs its SAVE.
CloseGuard::Part Map_Close_Part(const Document& document, std::function<void()> save);

} // namespace tavrin

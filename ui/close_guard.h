#pragma once

#include <functional>

class QWidget;

namespace tavrin {

class Document;

// What closing the editor window does with unsaved work: a clean map closes at once; otherwise
// the user is asked once whether to save it first, to discard it, or to stay.
class CloseGuard {
public:
    enum class Answer { kSave, kDiscard, kCancel };
    using Question = std::function<Answer()>;

    // save runs SAVE; the question box stands over window.
    CloseGuard(const Document& document, QWidget* window, std::function<void()> save);

    // Tests answer the question themselves.
    void Set_Question(Question question) { question_ = std::move(question); }

    // Whether the window may close now; SAVE cancelled or failed keeps it open, work unsaved.
    bool May_Close();

private:
    const Document& document_;
    std::function<void()> save_;
    Question question_;
};

} // namespace tavrin

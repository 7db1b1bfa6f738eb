/*
 * Builds the close question and acts on its answer for CloseGuard. Question_Now gathers each
 * part's Work_At_Stake into one Close_Question. May_Close asks that question through question_
 * and, on Save, runs the save of each unsaved part. Session_Ending applies the same question to
 * the end of a session. The constructor sets question_ to a warning box over the window, which
 * Set_Question can replace. Map_Close_Part makes a part from a Document's modified flag and its
 * latest unsaved replaced drawing.
 */
#include "ui/close_guard.h"

#include "ui/document.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QStringList>
#include <QWidget>

namespace tavrin {

// window is captured as a pointer and read only when the question is asked, so it must still exist
// at that time.
CloseGuard::CloseGuard(QWidget* window) {
    question_ = [window](const Close_Question& question) {
        // Save is offered only when some part is unsaved as the window shows it; a drawing that
        // lives only in the history cannot be saved from here.
        const auto buttons = question.can_save
                                 ? QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel
                                 : QMessageBox::Discard | QMessageBox::Cancel;
        QMessageBox box(QMessageBox::Warning, window->windowTitle(), question.text, buttons,
                        window);
        box.setInformativeText(question.informative);
        // Mnemonics of our own: the platform's standard texts may have none.
        if (question.can_save)
            box.button(QMessageBox::Save)->setText(CloseGuard::tr("&Save"));
        box.button(QMessageBox::Discard)->setText(CloseGuard::tr("&Discard"));
        box.button(QMessageBox::Cancel)->setText(CloseGuard::tr("&Cancel"));
        // Where only Undo can save the drawing, Return must not throw it away.
        box.setDefaultButton(question.can_save ? QMessageBox::Save : QMessageBox::Cancel);
        // Any result other than Save or Discard, such as the box being closed, counts as Cancel.
        switch (box.exec()) {
        case QMessageBox::Save:
            return Answer::kSave;
        case QMessageBox::Discard:
            return Answer::kDiscard;
        default:
            return Answer::kCancel;
        }
    };
}

std::optional<Close_Question> CloseGuard::Question_Now() const {
    QStringList unsaved;
    QStringList replaced;
    // Each part adds its name to the unsaved list when it is unsaved and, separately, adds one
    // sentence for a replaced drawing, naming the command and whether Undo or Redo brings that
    // drawing back.
    for (const Part& part : parts_) {
        const Work_At_Stake stake = part.at_stake();
        if (stake.unsaved)
            unsaved << part.name;
        if (!stake.replaced_by.isEmpty())
            replaced
                << tr("The drawing made before %1 was never saved; it can still be brought back "
                      "with %2.")
                       .arg(stake.replaced_by, stake.by_undo ? tr("Undo") : tr("Redo"));
    }
    if (unsaved.isEmpty() && replaced.isEmpty())
        return std::nullopt;

    Close_Question question;
    // For example, with only the map unsaved, the text reads "The character map has changes that
    // are not saved."
    question.can_save = !unsaved.isEmpty();
    QStringList text;
    if (question.can_save)
        text << (unsaved.size() == 1 ? tr("The %1 has changes that are not saved.")
                                     : tr("The %1 have changes that are not saved."))
                    .arg(unsaved.join(tr(" and the ")));
    text << replaced;
    question.text = text.join(QLatin1Char(' '));
    // There are three cases: only unsaved parts, both unsaved parts and replaced drawings, or
    // replaced drawings alone.
    if (replaced.isEmpty())
        question.informative = tr("Save them before closing?");
    else if (question.can_save)
        question.informative =
            tr("Save keeps what the window shows now; Cancel stays, so that you can undo.");
    else
        question.informative = tr("Discard it and close, or Cancel to stay?");
    return question;
}

bool CloseGuard::May_Close() {
    const std::optional<Close_Question> question = Question_Now();
    if (!question)
        return true;
    switch (question_(*question)) {
    case Answer::kDiscard:
        return true;
    case Answer::kCancel:
        return false;
    case Answer::kSave:
        // The default box has no Save button in this case, so such an answer comes only from a
        // question set with Set_Question; the window stays open.
        if (!question->can_save)
            return false; // nothing here to save: stay, as the drawing needs Undo
        for (const Part& part : parts_) {
            // Parts that are not unsaved are skipped. After each save the part is asked again, and
            // a SAVE that was cancelled or failed keeps the window open, leaving the later parts
            // unsaved.
            if (!part.at_stake().unsaved)
                continue;
            part.save();
            if (part.at_stake().unsaved)
                return false;
        }
        return true;
    }
    return false;
}

void CloseGuard::Session_Ending(const Session_End& session, const std::function<void()>& keep,
                                const std::function<void()>& forget) {
    // When nothing is at stake, the session ends without running keep or forget.
    if (!Question_Now())
        return;
    // No question can be asked, so keep runs and nothing is saved or discarded.
    if (!session.allows_interaction()) {
        keep();
        return;
    }
    const bool may_end = May_Close();
    // release runs once the answer is known and before forget or cancel, whatever the answer was.
    session.release();
    if (may_end)
        forget();
    else
        session.cancel();
}

// document is captured by reference, so it must outlive the part.
CloseGuard::Part Map_Close_Part(const Document& document, std::function<void()> save) {
    return {CloseGuard::tr("character map"),
            [&document] {
                const auto replaced = document.Unsaved_Replaced_Work();
                // When nothing was replaced, replaced_by stays empty and Question_Now ignores the
                // part's by_undo value of true.
                return Work_At_Stake{document.Is_Modified(),
                                     replaced ? replaced->command : QString(),
                                     !replaced || replaced->by_undo};
            },
            std::move(save)};
}

} // namespace tavrin

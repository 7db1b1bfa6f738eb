#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

class QWidget;

namespace tavrin {

// The open and save dialogs as the file commands use them: the settings go in as properties,
// the chosen path comes back in Filename. A cancelled or failed dialog changes nothing and
// raises nothing, so a caller tells a cancel by Filename being unchanged.
class clsCDEx {
public:
    QString DialogTitle;
    // "description|patterns|description|patterns...", patterns separated by ";".
    QString Filter;
    // In: the name proposed in the name field. Out: the full path of the chosen file.
    QString Filename;
    // Out: the chosen file's name without its folder.
    QString FileTitle;
    QWidget* hOwner = nullptr;
    // Kept for callers that set it; a cancel never raises, whatever it holds.
    bool CancelError = false;
    // Empty: the application directory.
    QString InitDir;
    // Added by the dialog to a typed name without one; empty: nothing is added.
    QString DefaultExt;
    // The file type selected at first, counted from 1; 0 selects the first type too.
    std::int32_t FilterIndex = 0;
    std::int32_t flags = 0;

    void ShowOpen() { Show(false); }
    void ShowSave() { Show(true); }

    // What the user chose: a path, and the file type selected at that moment, counted from 1
    // (0: the type the dialog opened with).
    struct Choice {
        Choice(QString chosen_path, int chosen_filter = 0)
            : path(std::move(chosen_path)), filter(chosen_filter) {}
        QString path;
        int filter;
    };

    // Stands in for the user when set: called with the dialog fully prepared instead of showing
    // it, it returns the choice (a path converts to one), or nullopt for a cancel.
    using Chooser = std::function<std::optional<Choice>(const clsCDEx& dialog, bool save)>;
    void Set_Chooser(Chooser chooser) { chooser_ = std::move(chooser); }

    // The option bits of the last dialog: flags without the bits &HE0.
    std::int32_t Option_Bits() const { return option_bits_; }

    // The file type selected when the user last chose a file, counted from 1; a caller that
    // offers several types reads which one the user meant. A cancel leaves it as it was.
    int Chosen_Filter() const { return chosen_filter_; }

private:
    void Show(bool save);
    std::optional<Choice> Ask_User(bool save) const;
    int Opening_Filter() const;

    Chooser chooser_;
    std::int32_t option_bits_ = 0;
    int chosen_filter_ = 0;
};

// "UDG files (*.C;*.chr)|*.c;*.chr" -> {"UDG files (*.C;*.chr) (*.c *.chr)"}: one name filter
// of the Qt dialog per file type, the description first, the patterns in the last parentheses.
QStringList Name_Filters(const QString& filter);

} // namespace tavrin

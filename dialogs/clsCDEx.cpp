#include "dialogs/clsCDEx.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace tavrin {

QStringList Name_Filters(const QString& filter) {
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Pairs of description and patterns; a description without patterns offers nothing.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& raw : parts.at(i + 1).split(QLatin1Char(';'))) {
            const QString pattern = raw.trimmed();
            if (pattern.isEmpty())
                continue;
            // "*.*" takes every file, also one without an extension.
            patterns << (pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
        }
        if (patterns.isEmpty())
            continue;
        const QString description = parts.at(i).trimmed();
        result << (description.isEmpty() ? QString() : description + QLatin1Char(' ')) +
                      QLatin1Char('(') + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return result;
}

namespace {

// Which of filters (from 1) the dialog reports as selected: with the details hidden, it gives
// the description without the patterns that Name_Filters put last. 0 when none matches.
int Filter_Position(const QStringList& filters, const QString& selected) {
    for (qsizetype i = 0; i < filters.size(); ++i) {
        const QString& filter = filters.at(i);
        const qsizetype patterns = filter.lastIndexOf(QStringLiteral(" ("));
        if (filter == selected || (patterns > 0 && filter.left(patterns) == selected))
            return static_cast<int>(i) + 1;
    }
    return 0;
}

} // namespace

void clsCDEx::Show(bool save) {
    // A failure here is the caller's cancel: nothing changes and nothing is raised.
    try {
        // Bits &HE0 never reach the dialog.
        option_bits_ = flags & ~std::int32_t{0xE0};
        const std::optional<Choice> chosen = Ask_User(save);
        if (!chosen || chosen->path.isEmpty())
            return;
        const QFileInfo file(chosen->path);
        const QString title = file.fileName();
        if (title.isEmpty())
            return;
        FileTitle = title;
        Filename = file.absoluteFilePath();
        chosen_filter_ = chosen->filter >= 1 ? chosen->filter : Opening_Filter();
    } catch (...) {
    }
}

// The type a dialog opens with: FilterIndex when it names one, else the first.
int clsCDEx::Opening_Filter() const {
    const auto types = Name_Filters(Filter).size();
    return FilterIndex >= 1 && FilterIndex <= types ? FilterIndex : 1;
}

std::optional<clsCDEx::Choice> clsCDEx::Ask_User(bool save) const {
    if (chooser_)
        return chooser_(*this, save);

    const QString start = InitDir.isEmpty() ? QCoreApplication::applicationDirPath() : InitDir;
    QFileDialog dialog(hOwner, DialogTitle, start);
    // Qt's own dialog everywhere: a native one may not exist (headless) and may ask questions.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // The combo shows the description alone, as the description already lists the patterns.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // A typed name need not exist, for opening either.
    dialog.setFileMode(QFileDialog::AnyFile);
    // Patterns match without regard to case: FONT.CHR is a *.chr file.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);

    const QStringList filters = Name_Filters(Filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.at(Opening_Filter() - 1));
    }
    if (!DefaultExt.isEmpty())
        dialog.setDefaultSuffix(DefaultExt);
    // After the filters: choosing a filter in a save dialog rewrites the name field's extension.
    if (!Filename.isEmpty())
        dialog.selectFile(Filename);

    // The editor window takes no clicks while the dialog is open.
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return std::nullopt;
    return Choice(files.first(), Filter_Position(filters, dialog.selectedNameFilter()));
}

} // namespace tavrin

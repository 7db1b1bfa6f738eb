#include "ui/font_import_command.h"

#include "formats/font_source.h"
#include "ui/document.h"
#include "ui/file_commands.h"
#include "ui/font_import_dialog.h"

#include <QAction>
#include <QMenu>
#include <QStringList>
#include <QWidget>

namespace tavrin {
namespace {

struct FontFiles {
    const char* description;
    const char* patterns;
};

// The usual names of each kind; the content decides what a file is read as.
constexpr FontFiles kFontFiles[] = {
    {QT_TRANSLATE_NOOP("tavrin::FontImportCommand", "Spectrum fonts"), "*.ch8;*.udg"},
    {QT_TRANSLATE_NOOP("tavrin::FontImportCommand", "PC fonts"), "*.f08;*.fnt;*.bin"},
    {QT_TRANSLATE_NOOP("tavrin::FontImportCommand", "C64 character sets"), "*.64c;*.bin;*.rom"},
    {QT_TRANSLATE_NOOP("tavrin::FontImportCommand", "Atari fonts"), "*.fnt"},
    {QT_TRANSLATE_NOOP("tavrin::FontImportCommand", "Linux console fonts"),
     "*.psf;*.psfu;*.psf.gz;*.psfu.gz"},
    {QT_TRANSLATE_NOOP("tavrin::FontImportCommand", "X11 bitmap fonts"),
     "*.bdf;*.pcf;*.bdf.gz;*.pcf.gz"},
    {QT_TRANSLATE_NOOP("tavrin::FontImportCommand", "TrueType and OpenType fonts"), "*.ttf;*.otf"},
    {QT_TRANSLATE_NOOP("tavrin::FontImportCommand", "ZX81 character sets and ROM images"),
     "*.chr;*.c;*.bin;*.rom"},
    {QT_TRANSLATE_NOOP("tavrin::FontImportCommand", "Fonts in assembler or C source"),
     "*.asm;*.s;*.z80;*.c;*.h"},
};

// "Fonts (…)|…|Spectrum fonts (*.ch8;*.udg)|*.ch8;*.udg|…|All files (*)|*"
QString Font_Filter() {
    QStringList all, parts;
    for (const FontFiles& files : kFontFiles)
        for (const QString& pattern : QString::fromLatin1(files.patterns).split(QLatin1Char(';')))
            if (!all.contains(pattern))
                all << pattern;
    const auto add = [&parts](const QString& description, const QString& patterns) {
        parts << QStringLiteral("%1 (%2)").arg(description, patterns) << patterns;
    };
    add(FontImportCommand::tr("Fonts"), all.join(QLatin1Char(';')));
    for (const FontFiles& files : kFontFiles)
        add(FontImportCommand::tr(files.description), QString::fromLatin1(files.patterns));
    add(FontImportCommand::tr("All files"), QStringLiteral("*"));
    return parts.join(QLatin1Char('|'));
}

// Whether the dialog has anything to offer for the file: the reason the font cannot be read when
// no kind and no offset could read it (damaged packed data, a font of 16-pixel glyphs, a file
// too short for any raw layout). A file whose kind is not recognised but that is long enough to
// hold a raw font still gets the dialog, which asks for the offset.
Status Readable_In_Dialog(std::span<const std::uint8_t> file, const std::filesystem::path& path) {
    std::vector<const FontFormat*> kinds, at_offset;
    if (Font_Candidates(file, 0, kinds)) {
        if (kinds.empty() && Font_Candidates(file, 1, at_offset).ok() && !at_offset.empty())
            return Status::Ok();
        for (const FontFormat* kind : kinds)
            if (Font font; Read_Font(file, {.format = kind}, font, path))
                return Status::Ok();
    }
    Font font; // read again as the command line would, for the reason, naming the file
    return Read_Font(file, {}, font, path);
}

} // namespace

FontImportCommand::FontImportCommand(QWidget& window, Document& document, FileCommands& files,
                                     QMenu* context_menu, QAction* after,
                                     std::function<void(const Outcome&)> report)
    : window_(window), document_(document), files_(files) {
    action_ = new QAction(tr("Import &font…"), &window);
    action_->setObjectName(QStringLiteral("ImportFontAction"));
    action_->setStatusTip(tr("Characters of a Spectrum, PC, C64 or Atari font, a Linux console, "
                             "X11 or TrueType font, or a ZX81 ROM"));
    window.addAction(action_);
    if (context_menu) {
        const QList<QAction*> entries = context_menu->actions();
        const qsizetype at = entries.indexOf(after);
        context_menu->insertAction(at >= 0 && at + 1 < entries.size() ? entries[at + 1] : nullptr,
                                   action_);
    }
    QObject::connect(action_, &QAction::triggered, action_,
                     [this, report = std::move(report)] { report(Run()); });
    Set_Runner({});
}

void FontImportCommand::Set_Runner(Runner runner) {
    runner_ = runner ? std::move(runner) : Runner([](FontImportDialog& dialog) { dialog.exec(); });
}

Outcome FontImportCommand::Run() {
    const std::optional<QString> chosen = files_.Ask(false, tr("Import font..."), Font_Filter());
    if (!chosen)
        return Outcome::Ended_Early();
    const std::filesystem::path path = To_Path(*chosen);
    const QString failure = tr("The font was not imported.");

    Bytes file;
    if (Status read = Read_Font_File(path, file, kWindowRead); !read)
        return Outcome::Failed(failure, read);
    files_.Start_Folder().Note_File(path);
    if (Status readable = Readable_In_Dialog(file, path); !readable)
        return Outcome::Failed(failure, readable);

    FontImportDialog import(std::move(file), path, document_.Map(), &window_);
    runner_(import);
    if (import.result() != QDialog::Accepted || !import.Import())
        return Outcome::Ended_Early();
    document_.Replace_Map(import.Import()->map, tr("Import font"));
    return {};
}

} // namespace tavrin

/*
 * Builds the font import dialog and keeps its preview current as the user edits. Changes flow one
 * way: a new offset recomputes the candidate kinds and refills the kind box. A chosen kind rereads
 * the font into font_, and a code choice reapplies font_ to map_ into import_. Each stage ends by
 * calling the next, and the constructor runs the first stage once after Build.
 */
#include "ui/font_import_dialog.h"

#include "model/zx81_charset.h"
#include "ui/charset_view.h"
#include "ui/format_names.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tavrin {
namespace {

QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QLabel* Plain_Label(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText); // "<" is code 19, not markup
    label->setWordWrap(true);
    return label;
}

// "12 £, 13 $": each code as the command line names it.
QString Code_List(const std::vector<int>& codes) {
    QStringList names;
    for (const int code : codes)
        names << QStringLiteral("%1 %2").arg(code).arg(Q(ZX81_Char_Name(code)));
    return names.join(QStringLiteral(", "));
}

} // namespace

FontImportDialog::FontImportDialog(Bytes file, std::filesystem::path path, Bytes map,
                                   QWidget* parent)
    : QDialog(parent), file_(std::move(file)), path_(std::move(path)), map_(std::move(map)) {
    setObjectName(QStringLiteral("FontImportDialog"));
    setWindowTitle(tr("Import font"));
    Build();
    Offset_Changed();
}

FontImportDialog::~FontImportDialog() = default;

void FontImportDialog::Build() {
    auto* form = new QFormLayout;

    auto* file_label = Plain_Label("FontFile", this);
    // %n picks the plural form from the byte count; %1 is then the file name without its folder,
    // with the full path in the tooltip.
    file_label->setText(tr("%1 (%n bytes)", nullptr, static_cast<int>(file_.size()))
                            .arg(QString::fromStdString(path_.filename().string())));
    file_label->setToolTip(QString::fromStdString(path_.string()));
    form->addRow(tr("File:"), file_label);

    kind_ = new QComboBox(this);
    kind_->setObjectName(QStringLiteral("FontKind"));
    kind_note_ = Plain_Label("FontKindNote", this);
    kind_note_->setText(tr("Its size fits more than one layout: choose which."));
    form->addRow(tr("&Read as:"), kind_);
    form->addRow(QString(), kind_note_);

    offset_edit_ = new QLineEdit(this);
    offset_edit_->setObjectName(QStringLiteral("FontOffset"));
    offset_edit_->setPlaceholderText(QStringLiteral("0"));
    offset_edit_->setToolTip(
        tr("Where a raw font starts in the file, in bytes: 7680, 0x1E00, $1E00 or 1E00h"));
    // An offset moves through a raw font's bytes; a font file with a structure starts at 0.
    std::vector<const FontFormat*> at_start;
    // Enabled when the candidate search fails, finds no kind at 0, or finds a raw kind first; a
    // structured format at 0 disables the field.
    offset_edit_->setEnabled(!Font_Candidates(file_, 0, at_start).ok() || at_start.empty() ||
                             at_start.front()->raw);
    form->addRow(tr("O&ffset:"), offset_edit_);

    letters_ = new QRadioButton(tr("&Signs, digits and letters (11-63)"), this);
    letters_->setObjectName(QStringLiteral("CodesLetters"));
    letters_->setChecked(true);
    all_ = new QRadioButton(tr("&All 64 (0-63)"), this);
    all_->setObjectName(QStringLiteral("CodesAll"));
    range_ = new QRadioButton(tr("From &code"), this);
    range_->setObjectName(QStringLiteral("CodesRange"));
    first_ = new QSpinBox(this);
    first_->setObjectName(QStringLiteral("CodesFirst"));
    last_ = new QSpinBox(this);
    last_->setObjectName(QStringLiteral("CodesLast"));
    // Both spin boxes cover codes 0 to kZX81Codes - 1 and start disabled; only the From code
    // button enables them.
    for (QSpinBox* box : {first_, last_}) {
        box->setRange(0, kZX81Codes - 1);
        box->setEnabled(false);
    }
    first_->setValue(CodeRange{}.first);
    last_->setValue(CodeRange{}.last);
    auto* range_row = new QHBoxLayout;
    range_row->addWidget(range_);
    range_row->addWidget(first_);
    range_row->addWidget(new QLabel(tr("to"), this));
    range_row->addWidget(last_);
    range_row->addStretch();
    auto* codes_box = new QVBoxLayout;
    codes_box->addWidget(letters_);
    codes_box->addWidget(all_);
    codes_box->addLayout(range_row);
    form->addRow(tr("Codes:"), codes_box);

    before_ = new CharSetView(this);
    before_->setObjectName(QStringLiteral("BeforeView"));
    before_->setAccessibleName(tr("The set before the import"));
    before_->Set_Map(map_);
    after_ = new CharSetView(this);
    after_->setObjectName(QStringLiteral("AfterView"));
    after_->setAccessibleName(tr("The set after the import"));
    auto* views = new QGridLayout;
    views->addWidget(new QLabel(tr("Before"), this), 0, 0);
    views->addWidget(new QLabel(tr("After"), this), 0, 1);
    views->addWidget(before_, 1, 0);
    views->addWidget(after_, 1, 1);

    // Room for three lines each, so that the dialog keeps its size as the texts change; a long
    // list of codes not found scrolls.
    const int lines = 3 * fontMetrics().lineSpacing();
    status_ = Plain_Label("FontStatus", this);
    status_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    status_->setMinimumHeight(lines);
    not_found_ = Plain_Label("NotFound", this);
    not_found_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* not_found_area = new QScrollArea(this);
    not_found_area->setFrameShape(QFrame::NoFrame);
    not_found_area->setWidgetResizable(true);
    not_found_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    not_found_area->setWidget(not_found_);
    not_found_area->setFixedHeight(lines);

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(views);
    layout->addWidget(status_);
    layout->addWidget(not_found_area);
    layout->addWidget(buttons_);

    // Connected after every widget exists, so no handler runs on a half-built dialog; the
    // constructor calls Offset_Changed itself for the first reading.
    connect(offset_edit_, &QLineEdit::textChanged, this, [this] { Offset_Changed(); });
    connect(kind_, &QComboBox::currentIndexChanged, this, [this] { Read_Font_As_Chosen(); });
    for (QRadioButton* button : {letters_, all_, range_})
        connect(button, &QRadioButton::toggled, this, [this, button](bool on) {
            // toggled fires for the button turning off as well as the one turning on; only the one
            // turning on acts, so each switch runs Import_As_Chosen once.
            if (!on)
                return;
            first_->setEnabled(button == range_);
            last_->setEnabled(button == range_);
            Import_As_Chosen();
        });
    for (QSpinBox* box : {first_, last_})
        connect(box, &QSpinBox::valueChanged, this, [this] { Import_As_Chosen(); });
}

// Another offset may fit other layouts: the kinds are found again, the one chosen kept if it
// still fits.
void FontImportDialog::Offset_Changed() {
    // An empty field means offset 0, e.g. "0x1E00" gives 7680; text that does not parse leaves
    // offset_ at its last good value.
    const QString text = offset_edit_->text().trimmed();
    const std::optional<std::size_t> offset =
        text.isEmpty() ? std::optional<std::size_t>(0) : Parse_Font_Offset(text.toStdString());
    // The chosen kind's name, kept as item data, is read before the box is cleared so it can be
    // chosen again by name.
    const QString kept = kind_->currentData().toString();
    kinds_.clear();
    if (offset) {
        offset_ = *offset;
        if (!Font_Candidates(file_, offset_, kinds_))
            kinds_.clear(); // Read_Font_As_Chosen tells why
    }
    {
        // Blocking signals keeps clear and addItem from firing currentIndexChanged and rereading
        // the font per item; the one read comes at the end.
        const QSignalBlocker quiet(kind_);
        kind_->clear();
        for (const FontFormat* kind : kinds_)
            kind_->addItem(Translated_Font_Kind(kind->description), Q(kind->name));
        // findData gives -1 when the kept kind is gone, so max picks the first item instead; an
        // empty box stays at -1.
        kind_->setCurrentIndex(std::max(0, kind_->findData(kept)));
        kind_->setEnabled(kinds_.size() > 1);
    }
    kind_note_->setVisible(kinds_.size() > 1);
    // An unparsable offset drops the font and still runs Import_As_Chosen, which clears the
    // preview and disables OK.
    if (!offset) {
        font_.reset();
        status_->setText(tr("The offset \"%1\" is no number of bytes: write it as 7680, 0x1E00, "
                            "$1E00 or 1E00h.")
                             .arg(text));
        Import_As_Chosen();
        return;
    }
    Read_Font_As_Chosen();
}

void FontImportDialog::Read_Font_As_Chosen() {
    const int chosen = kind_->currentIndex();
    FontOptions options;
    options.offset = offset_;
    options.format =
        chosen >= 0 && chosen < static_cast<int>(kinds_.size()) ? kinds_[chosen] : nullptr;
    Font font;
    // With no kind to read it as, the reader still says why.
    if (const Status read = Read_Font(file_, options, font, path_.filename());
        read && options.format) {
        // Taken only when the read succeeded and a kind was chosen; a read with no kind serves
        // only to give the reason.
        font_ = std::move(font);
    } else {
        font_.reset();
        QString reason = QString::fromStdString(read.ok() ? std::string() : read.error());
        // The hint is added only while the offset field is usable and still at 0, where a raw font
        // may lie further into the file.
        if (offset_edit_->isEnabled() && offset_ == 0)
            reason += QLatin1Char('\n') +
                      tr("If a font lies inside it, give the offset where it starts.");
        status_->setText(reason);
    }
    Import_As_Chosen();
}

// nullopt for a range whose first code is after its last: while one end is being typed, the
// other is not moved.
std::optional<CodeRange> FontImportDialog::Chosen_Codes() const {
    // A range whose first code equals its last is one code; with neither All nor From code
    // checked, the letters choice gives the default CodeRange.
    if (all_->isChecked())
        return kAllCodes;
    if (range_->isChecked())
        return first_->value() <= last_->value()
                   ? std::optional(CodeRange{first_->value(), last_->value()})
                   : std::nullopt;
    return CodeRange{};
}

void FontImportDialog::Import_As_Chosen() {
    // Reset first, so a failure below leaves no stale import for the after view or OK.
    import_.reset();
    const std::optional<CodeRange> codes = Chosen_Codes();
    if (FontImport made; font_ && codes && Import_Font(*font_, map_, *codes, made))
        import_ = std::move(made);
    // With no font and a valid range, the status keeps the reason set earlier; only a bad range or
    // a made import rewrites it.
    if (font_ && !codes)
        status_->setText(tr("No code is chosen: the range starts at %1, after its end, %2.")
                             .arg(first_->value())
                             .arg(last_->value()));
    else if (import_)
        status_->setText(tr("Read as: %1. Characters that take its glyphs: %2.")
                             .arg(Q(font_->kind))
                             .arg(import_->replaced.size()));
    after_->Set_Map(import_ ? import_->map : map_);
    after_->Set_Marked(import_ ? import_->missing : std::vector<int>{});
    if (!import_)
        not_found_->clear();
    else if (import_->missing.empty())
        not_found_->setText(tr("Every chosen character was found."));
    else
        not_found_->setText(tr("Not found, left as they were (framed in red): %1.")
                                .arg(Code_List(import_->missing)));
    // OK is enabled just when an import exists, so the dialog can only be accepted with import_
    // set.
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(import_.has_value());
}

} // namespace tavrin

#pragma once

#include "formats/font_import.h"
#include "formats/font_source.h"

#include <QDialog>

#include <filesystem>
#include <optional>
#include <vector>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace tavrin {

class CharSetView;

// "Import font": how a font file is read (its kind, a choice where its size fits more than one
// layout, and an offset for a raw font) and which codes take its glyphs, with the 64 characters
// before and after side by side, updated as the choices change, and the codes whose character
// the font lacks. It changes nothing itself: the caller takes Import() once it is accepted.
class FontImportDialog : public QDialog {
    Q_OBJECT
public:
    // file: the bytes of the font file at path (named in messages); map: what the import goes
    // over, at least kMapSize bytes.
    FontImportDialog(Bytes file, std::filesystem::path path, Bytes map, QWidget* parent = nullptr);
    ~FontImportDialog() override;

    // The map with the font's glyphs in place as the choices now stand, with the codes replaced
    // and those not found; nullopt while nothing can be read (OK is then disabled).
    const std::optional<FontImport>& Import() const { return import_; }

private:
    void Build();
    void Offset_Changed();
    void Read_Font_As_Chosen();
    void Import_As_Chosen();
    std::optional<CodeRange> Chosen_Codes() const;

    Bytes file_;
    std::filesystem::path path_;
    Bytes map_;
    std::size_t offset_ = 0;
    std::vector<const FontFormat*> kinds_; // what the bytes from offset_ on can be read as
    std::optional<Font> font_;
    std::optional<FontImport> import_;

    QComboBox* kind_;
    QLabel* kind_note_;
    QLineEdit* offset_edit_;
    QRadioButton* letters_;
    QRadioButton* all_;
    QRadioButton* range_;
    QSpinBox* first_;
    QSpinBox* last_;
    CharSetView* before_;
    CharSetView* after_;
    QLabel* not_found_;
    QLabel* status_;
    QDialogButtonBox* buttons_;
};

} // namespace tavrin

#include "ui/command_bar.h"

#include "ui/icons.h"
#include "ui/twips.h"

#include <QIcon>
#include <QToolButton>

namespace tavrin {

namespace {

struct Position {
    const char* image_key; // nullptr: a gap
    const char* tooltip;   // UTF-8; empty: none
};

// In Index order, 1 to 15.
constexpr Position kTable[CommandBar::kPositions] = {
    {"NEW", ""},
    {"OPEN", ""},
    {"SAVE", ""},
    {nullptr, ""},
    {"COPY", "Copier"},
    {"PASTE", "Coller"},
    {nullptr, ""},
    {"DEL", "Effacer le caractère"},
    {nullptr, ""},
    {"INV", "Inversion vidéo"},
    {"SH", "Symétrie horizontale"},
    {"SV", "Symétrie verticale"},
    {nullptr, ""},
    {"TXT", "Créer un fichier texte pour ZxBASIC"},
    {"REM", "Créer un fichier P de chargement complet"},
};

} // namespace

CommandBar::CommandBar(QWidget* parent) : QWidget(parent), image_list1_(Make_ImageList1()) {
    setObjectName(QStringLiteral("Toolbar2"));
    const int w = Px(345), h = Px(330);
    const int top = (Px(420) - h) / 2;
    for (int index = 1; index <= kPositions; ++index) {
        const Position& pos = kTable[index - 1];
        if (!pos.image_key)
            continue;
        auto* button = new QToolButton(this);
        button->setIconSize(image_list1_.Image_Size());
        button->setIcon(QIcon(image_list1_.Picture(QString::fromLatin1(pos.image_key))));
        button->setToolTip(QString::fromUtf8(pos.tooltip));
        button->setFocusPolicy(Qt::NoFocus);
        button->setGeometry((index - 1) * w, top, w, h);
        connect(button, &QToolButton::clicked, this, [this, index] { emit buttonClicked(index); });
        buttons_[static_cast<std::size_t>(index - 1)] = button;
    }
}

QToolButton* CommandBar::Button(int index) const {
    if (index < 1 || index > kPositions)
        return nullptr;
    return buttons_[static_cast<std::size_t>(index - 1)];
}

void CommandBar::Set_Enabled(int index, bool enabled) {
    if (QToolButton* button = Button(index))
        button->setEnabled(enabled);
}

} // namespace tavrin

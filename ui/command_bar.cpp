/*
 * Builds Toolbar2 from kTable: one tool button for each position that is not a gap, placed in a
 * single row and tied to that position's editor action. Each button follows its action's enabled
 * state but never triggers the action; a click only emits buttonClicked with the position. The
 * icons are drawn from image_list1_ and drawn again by Follow_Scale whenever the device pixel
 * ratio changes.
 */
#include "ui/command_bar.h"

#include "ui/editor_actions.h"
#include "ui/icons.h"
#include "ui/twips.h"

#include <QAction>
#include <QEvent>
#include <QIcon>
#include <QToolButton>

#include <optional>

namespace tavrin {

namespace {

// One slot of the bar; a gap has no image, no tooltip and no action, but still takes a slot's
// width.
struct Position {
    const char* image_key; // nullptr: a gap
    const char* tooltip;   // UTF-8, the same in every language; empty: none
    std::optional<EditorActions::Id> action;
};

// In Index order, 1 to 15.
const Position kTable[CommandBar::kPositions] = {
    {"NEW", "", EditorActions::kNew},
    {"OPEN", "", EditorActions::kOpen},
    {"SAVE", "", EditorActions::kSave},
    {nullptr, "", std::nullopt},
    {"COPY", "Copier", EditorActions::kCopy},
    {"PASTE", "Coller", EditorActions::kPaste},
    {nullptr, "", std::nullopt},
    {"DEL", "Effacer le caractère", EditorActions::kDelete},
    {nullptr, "", std::nullopt},
    {"INV", "Inversion vidéo", EditorActions::kInvert},
    {"SH", "Symétrie horizontale", EditorActions::kMirror},
    {"SV", "Symétrie verticale", EditorActions::kFlip},
    {nullptr, "", std::nullopt},
    {"TXT", "Créer un fichier texte pour ZxBASIC", EditorActions::kListing},
    {"REM", "Créer un fichier P de chargement complet", EditorActions::kLoader},
};

} // namespace

CommandBar::CommandBar(const EditorActions& actions, QWidget* parent)
    : QWidget(parent), image_list1_(Make_ImageList1()) {
    setObjectName(QStringLiteral("Toolbar2"));
    // Every slot is w wide. Buttons are h tall and centred vertically in a bar Px(420) high, so
    // top is half the height left over.
    const int w = Px(345), h = Px(330);
    const int top = (Px(420) - h) / 2;
    for (int index = 1; index <= kPositions; ++index) {
        const Position& pos = kTable[index - 1];
        if (!pos.image_key)
            continue;
        // Entries that have an image_key carry an action in kTable, so the optional is read only
        // for them.
        QAction* action = actions.Action(*pos.action);
        auto* button = new QToolButton(this);
        button->setIconSize(image_list1_.Image_Size());
        button->setToolTip(QString::fromUtf8(pos.tooltip));
        button->setFocusPolicy(Qt::NoFocus);
        // Position index starts at x = (index - 1) * w, so gaps leave empty slots; for example,
        // COPY at index 5 starts at 4 * w.
        button->setGeometry((index - 1) * w, top, w, h);
        // Not the button's default action: that would give it the action's text and tooltip.
        button->setEnabled(action->isEnabled());
        connect(action, &QAction::enabledChanged, button, &QToolButton::setEnabled);
        // index is captured by value, so each button reports its own position.
        connect(button, &QToolButton::clicked, this, [this, index] { emit buttonClicked(index); });
        // Slots for gaps stay nullptr, as the arrays are value-initialised.
        buttons_[static_cast<std::size_t>(index - 1)] = button;
        actions_[static_cast<std::size_t>(index - 1)] = action;
    }
    Follow_Scale();
}

void CommandBar::Follow_Scale() {
    const qreal ratio = devicePixelRatioF();
    // drawn_ratio_ starts at 0, so the call from the constructor always draws the icons; after
    // that, they are drawn again only when the ratio changes.
    if (ratio == drawn_ratio_)
        return;
    for (int index = 1; index <= kPositions; ++index)
        if (QToolButton* button = Button(index))
            button->setIcon(Toolbar_Icon(image_list1_,
                                         QString::fromLatin1(kTable[index - 1].image_key), ratio));
    drawn_ratio_ = ratio;
}

bool CommandBar::event(QEvent* e) {
    // This event arrives when the window moves to another screen; the event is still passed on to
    // QWidget.
    if (e->type() == QEvent::ScreenChangeInternal)
        Follow_Scale();
    return QWidget::event(e);
}

QToolButton* CommandBar::Button(int index) const {
    if (index < 1 || index > kPositions)
        return nullptr;
    return buttons_[static_cast<std::size_t>(index - 1)];
}

QAction* CommandBar::Action(int index) const {
    if (index < 1 || index > kPositions)
        return nullptr;
    return actions_[static_cast<std::size_t>(index - 1)];
}

} // namespace tavrin

/*
 * Builds the editor's main window: the document and its command objects, the child widgets at
 * fixed places given in twips, and then the links from the views to their handlers and from each
 * EditorActions id to a command. Every command runs through its QAction, which stores its Outcome
 * in last_outcome_ and reports any error through message_sink_. Toolbar2_ButtonClick reads that
 * outcome to decide whether to refresh. The scroll bar's thumb selects the current character, and
 * strokes on the grid toggle and paint pixels through pen_.
 */
#include "ui/udg.h"

#include "ui/cell_cursor.h"
#include "ui/char_selection.h"
#include "ui/command_bar.h"
#include "ui/editor_actions.h"
#include "ui/file_drop.h"
#include "ui/font_import_command.h"
#include "ui/fonts.h"
#include "ui/grid_view.h"
#include "ui/icons.h"
#include "ui/menu_keys.h"
#include "ui/picker.h"
#include "ui/preview.h"
#include "ui/recovery.h"
#include "ui/row_captions.h"
#include "ui/screen_fit.h"
#include "ui/screen_link.h"
#include "ui/screen_window.h"
#include "ui/shape.h"
#include "ui/twips.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QSessionManager>

namespace tavrin {

namespace {

constexpr QColor kGrey(0xC0, 0xC0, 0xC0);
constexpr QColor kDarkGrey(0x80, 0x80, 0x80);

// Gives a label the common name, bold font, centring and place, and returns it as its own type, so
// dec_ and hexa_ stay CharNumber pointers.
template <typename Label> Label* Place_Label(Label* label, const char* name, QRect geometry) {
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(Tahoma_Bold_Font());
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(geometry);
    return label;
}

} // namespace

UDG::UDG(Bytes map, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      app_dir_(Executable_Dir()), document_(std::move(map)), edits_(document_, app_dir_),
      file_commands_(document_, app_dir_), export_commands_(document_, file_commands_, app_dir_),
      pen_(document_), close_guard_(this), message_sink_(Warning_Box(this)) {
    setObjectName(QStringLiteral("UDG"));
    setWindowTitle(QString::fromLatin1(kWindowCaption));
    setWindowIcon(Window_Icon());
    // From twips to pixels: 5595 by 5280 twips give (5595+7)/15 = 373 by 352 pixels, placed at
    // 219, 210. The size stays fixed.
    setFixedSize(Px(5595), Px(5280));
    setGeometry(Px(3285), Px(3150), Px(5595), Px(5280));
    Keep_On_Screen(*this);

    actions_ = new EditorActions(this, document_);

    // Created back to front: each shape lies beneath the control it frames.
    command_bar_ = new CommandBar(*actions_, this);
    command_bar_->setGeometry(0, 0, width(), Px(420));

    grid_ = new GridView(document_, this);
    grid_->setGeometry(Twips_Rect(0, 510, 3405, 3300));

    auto* shape1 = new Shape(kGrey, std::nullopt, this);
    shape1->setObjectName(QStringLiteral("Shape1"));
    // Shape1 frames the preview: 345 twips give a 23-pixel square around the 16-pixel preview,
    // which starts 3 pixels in from the shape's top-left corner.
    shape1->setGeometry(Twips_Rect(3570, 540, 345, 345));

    preview_ = new Preview(document_, this);
    preview_->setGeometry(Twips_Rect(3615, 585, 240, 240));

    row_captions_ = new RowCaptions(document_, this);
    row_captions_->setGeometry(Twips_Rect(3525, 990, 1980, 1710));

    Place_Label(new QLabel(QStringLiteral("Current char. :"), this), "Label1",
                Twips_Rect(3795, 2820, 1485, 225));
    dec_ =
        Place_Label(new CharNumber(document_, 10, this), "dec", Twips_Rect(3990, 3135, 420, 285));
    hexa_ =
        Place_Label(new CharNumber(document_, 16, this), "hexa", Twips_Rect(4500, 3135, 525, 285));
    for (QLabel* box : {dec_, hexa_})
        box->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    char_scroll_ = new CharScrollBar(document_, this);
    char_scroll_->setGeometry(Twips_Rect(3450, 3450, 2115, 375));

    auto* shape2 = new Shape(kGrey, kDarkGrey, this);
    shape2->setObjectName(QStringLiteral("Shape2"));
    shape2->setGeometry(Twips_Rect(15, 3855, 5550, 1410));

    picker_ = new Picker(document_, this);
    picker_->move(Px(30), Px(3885));

    // The cell cursor toggles a pixel through the same Pixel_Click that a click on the grid uses.
    cell_cursor_ = new CellCursor(*grid_, *actions_, [this](int k) { Pixel_Click(k); });
    Add_Menu_Keys(*this, *grid_);
    Take_Drops(*this);
    Wire_Views();
    Wire_Actions();
    // When the close guard asks for the map to be saved, it triggers the kSave action, so the save
    // runs and reports just as the command does.
    close_guard_.Add_Part(
        Map_Close_Part(document_, [this] { actions_->Action(EditorActions::kSave)->trigger(); }));
#ifndef QT_NO_SESSIONMANAGER
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        // The session manager is reached through three functions: one asks whether the user may be
        // asked, one releases the session so it goes on, and one cancels it.
        Commit_Data({[&manager] { return manager.allowsInteraction(); },
                     [&manager] { manager.release(); }, [&manager] { manager.cancel(); }});
    });
#endif
    // Both of these need actions_ and its context menu, so they come after EditorActions; font
    // import reports through Report like any other command.
    font_import_ = std::make_unique<FontImportCommand>(
        *this, document_, file_commands_, actions_->Context_Menu(),
        actions_->Action(EditorActions::kImportPicture), [this](const Outcome& o) { Report(o); });
    screen_link_ =
        std::make_unique<ScreenLink>(*this, document_, app_dir_, actions_->Context_Menu());
    Wire_Screen();
    Form_Load();
}

UDG::~UDG() = default;

void UDG::Form_Load() {
    // The first fill: select the character the scroll bar stands on, then fill the picker through
    // init_ascii with 64.
    HScroll1_Scroll();
    init_ascii(64);
}

// What the user does with a view comes here; what the document does reaches the views directly.
void UDG::Wire_Views() {
    // sliderMoved comes during a drag, and valueChanged comes on every value change, arrows and
    // keys included; both select the character by the thumb's position.
    connect(char_scroll_, &QScrollBar::sliderMoved, this, [this] { HScroll1_Scroll(); });
    connect(char_scroll_, &QScrollBar::valueChanged, this, [this] { HScroll1_Change(); });
    connect(grid_, &GridView::strokeStarted, this, [this](int k) {
        // One grid stroke is one pen stroke: the first cell is toggled, the cells passed over are
        // painted, and the release ends the stroke. The cell cursor also jumps to the first cell.
        pen_.Begin_Stroke();
        Pixel_Click(k);
        cell_cursor_->Follow_Click(k);
    });
    connect(grid_, &GridView::strokeEntered, this, [this](int k) { pen_.Paint(k); });
    connect(grid_, &GridView::strokeEnded, this, [this] { pen_.End_Stroke(); });
    connect(grid_, &GridView::menuRequested, this,
            [this](QPoint at) { actions_->Context_Menu()->popup(at); });
    connect(picker_, &Picker::buttonClicked, this, [this](int i) { Toolbar1_ButtonClick(i); });
    connect(picker_, &Picker::menuRequested, this, [this](int i, QPoint at) {
        // An index below 1 selects nothing, so the menu then acts on the current character.
        if (i >= 1)
            Toolbar1_ButtonClick(i); // the menu acts on the character right-clicked
        actions_->Context_Menu()->popup(at);
    });
    connect(command_bar_, &CommandBar::buttonClicked, this,
            [this](int i) { Toolbar2_ButtonClick(i); });
}

// Every command is its action; the command bar, the keys and the context menu trigger it.
void UDG::Wire_Actions() {
    using A = EditorActions;
    // Wraps a command that reports nothing into one that returns an empty Outcome, so every entry
    // of the table has the same type.
    const auto done = [](auto run) {
        return [run] {
            run();
            return Outcome{};
        };
    };
    // The label is marked with QT_TR_NOOP and translated by tr only when the command runs, and it
    // is handed to Transform together with the change.
    const auto transform = [this, done](EditCommands::Transform_Fn fn, const char* text) {
        return done([this, fn, text] { edits_.Transform(fn, tr(text)); });
    };
    const auto roll = [](Roll d) {
        return [d](std::span<std::uint8_t> m, int c) { Roll_Char(m, c, d); };
    };
    const auto rotate = [](bool clockwise) {
        return [clockwise](std::span<std::uint8_t> m, int c) { Rotate_Char(m, c, clockwise); };
    };
    const auto file = [this](A::Id id) { return [this, id] { return file_commands_.Run(id); }; };
    // Through the scroll bar, as its arrows and its ends do.
    const auto scroll = [this, done](QAbstractSlider::SliderAction action) {
        return done([this, action] { char_scroll_->triggerAction(action); });
    };
    const std::pair<A::Id, std::function<Outcome()>> commands[] = {
        {A::kNew, [this] { return Outcome::Of(edits_.New_Map()); }},
        {A::kOpen, file(A::kOpen)},
        {A::kSave, file(A::kSave)},
        {A::kListing, file(A::kListing)},
        {A::kLoader, file(A::kLoader)},
        {A::kCopy, done([this] { edits_.Copy(); })},
        {A::kPaste, done([this] { edits_.Paste(); })},
        {A::kDelete, transform(Clear_Char, QT_TR_NOOP("Delete"))},
        {A::kInvert, transform(Invert_Char, QT_TR_NOOP("Invert"))},
        {A::kMirror, transform(Mirror_Char, QT_TR_NOOP("Mirror"))},
        {A::kFlip, transform(Flip_Char, QT_TR_NOOP("Flip"))},
        {A::kRollUp, transform(roll(Roll::Up), QT_TR_NOOP("Roll up"))},
        {A::kRollDown, transform(roll(Roll::Down), QT_TR_NOOP("Roll down"))},
        {A::kRollLeft, transform(roll(Roll::Left), QT_TR_NOOP("Roll left"))},
        {A::kRollRight, transform(roll(Roll::Right), QT_TR_NOOP("Roll right"))},
        {A::kRotateClockwise, transform(rotate(true), QT_TR_NOOP("Rotate clockwise"))},
        {A::kRotateAnticlockwise, transform(rotate(false), QT_TR_NOOP("Rotate anticlockwise"))},
        {A::kCopyText, done([this] { QGuiApplication::clipboard()->setText(edits_.Copy_Text()); })},
        {A::kPasteText,
         [this] { return Outcome::Of(edits_.Paste_Text(QGuiApplication::clipboard()->text())); }},
        {A::kRevertToOriginal, [this] { return Outcome::Of(edits_.Revert_To_Original()); }},
        {A::kRevertToSaved, done([this] { edits_.Revert_To_Saved(); })},
        {A::kExportAs, [this] { return export_commands_.Export_As(); }},
        {A::kImportPicture, [this] { return export_commands_.Import_Picture(); }},
        {A::kPrevious, scroll(QAbstractSlider::SliderSingleStepSub)},
        {A::kNext, scroll(QAbstractSlider::SliderSingleStepAdd)},
        {A::kFirst, scroll(QAbstractSlider::SliderToMinimum)},
        {A::kLast, scroll(QAbstractSlider::SliderToMaximum)},
    };
    // Keys, menu and command bar all come here: the Outcome is kept in last_outcome_ for
    // Toolbar2_ButtonClick, and any error is shown.
    for (const auto& [id, run] : commands)
        connect(actions_->Action(id), &QAction::triggered, this, [this, run] {
            last_outcome_ = run();
            Report(last_outcome_);
        });
}

// The thumb's place: while it is dragged that is where it stands, not yet the value.
void UDG::HScroll1_Scroll() {
    document_.Select_Char(char_scroll_->sliderPosition());
}

void UDG::HScroll1_Change() {
    HScroll1_Scroll();
}

// The views follow the document by themselves; these bring them in line once more, and
// change nothing when they already are.
void UDG::Paint_Char() {
    grid_->Refresh();
    row_captions_->Refresh();
    Paint_Preview();
}

void UDG::Paint_Preview() {
    preview_->Refresh();
}

void UDG::init_ascii(int count) {
    picker_->Show_Map(count);
}

// The scroll bar follows the selection, and its Change runs HScroll1_Change.
void UDG::Toolbar1_ButtonClick(int index) {
    // Button 1 is character 0, so index 5 selects character 4.
    document_.Select_Char(index - 1);
}

void UDG::Pixel_Click(int index) {
    pen_.Toggle(index);
}

// The button's action, then the common refresh, unless the command ended early (a cancelled
// dialog). The gaps 4, 7, 9 and 13 have no action: only the refresh runs.
void UDG::Toolbar2_ButtonClick(int index) {
    // last_outcome_ is cleared first, so neither a gap with no action nor an outcome left over
    // from an earlier keyboard command can stop the refresh.
    last_outcome_ = {};
    if (QAction* action = command_bar_->Action(index))
        action->trigger();
    if (last_outcome_.ended_early)
        return;
    // The refresh that follows every button: the picker's 64 characters, then the grid, the row
    // captions and the preview.
    init_ascii(64);
    Paint_Char();
}

void UDG::Report(const Outcome& outcome) {
    // An empty error text shows nothing, whatever else the Outcome holds.
    if (!outcome.error.isEmpty())
        message_sink_(outcome.error);
}

// A file dropped on window opens as OPEN opens it, whichever of the editor's windows it is.
void UDG::Take_Drops(QWidget& window) {
    new FileDrop(window, [this](const QString& path) { Open_File(path); });
}

bool UDG::Open_File(const QString& path) {
    const Map_Read read = file_commands_.Open_Map(To_Path(path));
    // Only Failed is reported. The result is true only when the map was read, so any other kind
    // returns false with no message.
    if (read.kind == Map_Read_Kind::Failed)
        Report(Outcome::Failed(tr("The character map was not loaded."), read.status));
    return read.kind == Map_Read_Kind::Read;
}

} // namespace tavrin

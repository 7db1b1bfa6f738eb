#include "ui/udg.h"

#include "ui/command_bar.h"
#include "ui/editor_actions.h"
#include "ui/fonts.h"
#include "ui/grid_view.h"
#include "ui/icons.h"
#include "ui/picker.h"
#include "ui/preview.h"
#include "ui/row_captions.h"
#include "ui/screen_fit.h"
#include "ui/screen_link.h"
#include "ui/shape.h"
#include "ui/twips.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QScrollBar>
#include <QUrl>

namespace tavrin {

namespace {

constexpr QColor kGrey(0xC0, 0xC0, 0xC0);
constexpr QColor kDarkGrey(0x80, 0x80, 0x80);

QLabel* Make_Label(QWidget* parent, const char* name, const QString& text, QRect geometry) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(Tahoma_Bold_Font());
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(geometry);
    return label;
}

CharRows Grid_Rows(const EditGrid& grid) {
    CharRows rows{};
    for (int r = 0; r < kGridRows; ++r)
        rows[static_cast<std::size_t>(r)] = Grid_Row(grid, r);
    return rows;
}

// One local file, dragged from a file manager.
QString Dropped_File(const QMimeData* data) {
    if (!data || !data->hasUrls() || data->urls().size() != 1 ||
        !data->urls().first().isLocalFile())
        return {};
    return data->urls().first().toLocalFile();
}

} // namespace

UDG::UDG(ModMain& state, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      state_(state), document_(state), edits_(document_), file_commands_(document_),
      export_commands_(document_, file_commands_) {
    setObjectName(QStringLiteral("UDG"));
    setWindowTitle(QString::fromLatin1(kWindowCaption));
    setWindowIcon(Window_Icon());
    setFixedSize(Px(5595), Px(5280));
    setAcceptDrops(true);
    setGeometry(Px(3285), Px(3150), Px(5595), Px(5280));
    Keep_On_Screen(*this);

    message_sink_ = [this](const QString& text) {
        QMessageBox::warning(this, windowTitle(), text);
    };
    close_question_ = [this] {
        QMessageBox box(QMessageBox::Warning, windowTitle(),
                        QStringLiteral("The character map has changes that are not saved."),
                        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
        box.setInformativeText(QStringLiteral("Save them before closing?"));
        box.setDefaultButton(QMessageBox::Save);
        switch (box.exec()) {
        case QMessageBox::Save:
            return Close_Answer::kSave;
        case QMessageBox::Discard:
            return Close_Answer::kDiscard;
        default:
            return Close_Answer::kCancel;
        }
    };

    // Created back to front: each shape lies beneath the control it frames.
    toolbar2_ = new CommandBar(this);
    toolbar2_->setGeometry(0, 0, width(), Px(420));

    picture1_ = new GridView(this);
    picture1_->setGeometry(Twips_Rect(0, 510, 3405, 3300));

    shape1_ = new Shape(kGrey, std::nullopt, this);
    shape1_->setObjectName(QStringLiteral("Shape1"));
    shape1_->setGeometry(Twips_Rect(3570, 540, 345, 345));

    app_ = new Preview(this);
    app_->setGeometry(Twips_Rect(3615, 585, 240, 240));

    frame1_ = new RowCaptions(this);
    frame1_->setGeometry(Twips_Rect(3525, 990, 1980, 1710));

    label1_ = Make_Label(this, "Label1", QStringLiteral("Current char. :"),
                         Twips_Rect(3795, 2820, 1485, 225));
    dec_ = Make_Label(this, "dec", QStringLiteral("0"), Twips_Rect(3990, 3135, 420, 285));
    hexa_ = Make_Label(this, "hexa", QStringLiteral("0"), Twips_Rect(4500, 3135, 525, 285));
    for (QLabel* box : {dec_, hexa_})
        box->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    hscroll1_ = new QScrollBar(Qt::Horizontal, this);
    hscroll1_->setObjectName(QStringLiteral("HScroll1"));
    hscroll1_->setGeometry(Twips_Rect(3450, 3450, 2115, 375));
    hscroll1_->setRange(0, 63);
    hscroll1_->setSingleStep(1);
    hscroll1_->setPageStep(5);
    hscroll1_->setValue(0);
    // Dragging reports each step through Scroll; the value itself changes (Change) when the
    // thumb is let go, or at once for the arrows, the track and the program.
    hscroll1_->setTracking(false);

    shape2_ = new Shape(kGrey, kDarkGrey, this);
    shape2_->setObjectName(QStringLiteral("Shape2"));
    shape2_->setGeometry(Twips_Rect(15, 3855, 5550, 1410));

    toolbar1_ = new Picker(this);
    toolbar1_->move(Px(30), Px(3885));

    actions_ = new EditorActions(this, document_.Undo_Stack());

    connect(hscroll1_, &QScrollBar::sliderMoved, this, [this] { HScroll1_Scroll(); });
    connect(hscroll1_, &QScrollBar::valueChanged, this, [this] { HScroll1_Change(); });
    connect(picture1_, &GridView::strokeStarted, this, [this](int k) {
        document_.Begin_Stroke();
        Pixel_Click(k);
        stroke_colour_ = state_.Grid.cells[static_cast<std::size_t>(k)];
        if (picture1_->Cursor() >= 0)
            picture1_->Set_Cursor(k);
    });
    connect(picture1_, &GridView::strokeEntered, this, [this](int k) { Stroke_Enter(k); });
    connect(picture1_, &GridView::strokeEnded, this, [this] { document_.End_Stroke(); });
    connect(picture1_, &GridView::menuRequested, this, [this](QPoint at) { Show_Menu(at); });
    connect(toolbar1_, &Picker::buttonClicked, this, [this](int i) { Toolbar1_ButtonClick(i); });
    connect(toolbar1_, &Picker::menuRequested, this, [this](int i, QPoint at) {
        if (i >= 1)
            Toolbar1_ButtonClick(i); // the menu acts on the character right-clicked
        Show_Menu(at);
    });
    connect(toolbar2_, &CommandBar::buttonClicked, this,
            [this](int i) { Toolbar2_ButtonClick(i); });

    // Every change of the map, whatever made it, reaches the views from here.
    connect(&document_, &Document::charChanged, this, [this](int c) {
        init_ascii(64);
        if (c == state_.CurChar)
            Paint_Char();
    });
    connect(&document_, &Document::mapReplaced, this, [this] {
        init_ascii(64);
        Paint_Char();
    });
    connect(&document_, &Document::historyStepped, this, [this](int c) { Select(c); });

    Wire_Actions();
    screen_link_ = std::make_unique<ScreenLink>(*this, document_, actions_->Context_Menu());
    Form_Load();
}

UDG::~UDG() = default;

void UDG::Form_Load() {
    HScroll1_Scroll();
    toolbar2_->Set_Enabled(kPaste, false); // until the first COPY
    actions_->Action(EditorActions::kPaste)->setEnabled(false);
    init_ascii(64);
}

void UDG::Wire_Actions() {
    using A = EditorActions;
    const auto on = [this](A::Id id, auto handler) {
        connect(actions_->Action(id), &QAction::triggered, this, handler);
    };
    const auto button = [this, &on](A::Id id, int index) {
        on(id, [this, index] { Toolbar2_ButtonClick(index); });
    };
    button(A::kNew, kNew);
    button(A::kOpen, kOpen);
    button(A::kSave, kSave);
    button(A::kCopy, kCopy);
    button(A::kPaste, kPaste);
    button(A::kDelete, kDel);
    button(A::kInvert, kInv);
    button(A::kMirror, kSh);
    button(A::kFlip, kSv);

    const auto transform = [this, &on](A::Id id, CharEdits::Transform_Fn fn) {
        on(id, [this, id, fn] {
            edits_.Transform(state_.CurChar, fn, actions_->Action(id)->text().remove('&'));
        });
    };
    const auto roll = [](Roll d) {
        return [d](std::span<std::uint8_t> m, int c) { Roll_Char(m, c, d); };
    };
    const auto rotate = [](bool clockwise) {
        return [clockwise](std::span<std::uint8_t> m, int c) { Rotate_Char(m, c, clockwise); };
    };
    transform(A::kRollUp, roll(Roll::Up));
    transform(A::kRollDown, roll(Roll::Down));
    transform(A::kRollLeft, roll(Roll::Left));
    transform(A::kRollRight, roll(Roll::Right));
    transform(A::kRotateClockwise, rotate(true));
    transform(A::kRotateAnticlockwise, rotate(false));

    on(A::kCopyText,
       [this] { QGuiApplication::clipboard()->setText(edits_.Copy_Text(state_.CurChar)); });
    on(A::kPasteText,
       [this] { Report(edits_.Paste_Text(state_.CurChar, QGuiApplication::clipboard()->text())); });
    on(A::kRevertToOriginal, [this] { Report(edits_.Revert_To_Original(state_.CurChar)); });
    on(A::kRevertToSaved, [this] { edits_.Revert_To_Saved(state_.CurChar); });
    on(A::kExportAs, [this] { Report(export_commands_.Export_As()); });
    on(A::kImportPicture, [this] { Report(export_commands_.Import_Picture()); });

    // Through the scroll bar, as its arrows and its ends do.
    const auto scroll = [this, &on](A::Id id, QAbstractSlider::SliderAction action) {
        on(id, [this, action] { hscroll1_->triggerAction(action); });
    };
    scroll(A::kPrevious, QAbstractSlider::SliderSingleStepSub);
    scroll(A::kNext, QAbstractSlider::SliderSingleStepAdd);
    scroll(A::kFirst, QAbstractSlider::SliderToMinimum);
    scroll(A::kLast, QAbstractSlider::SliderToMaximum);

    on(A::kCursorLeft, [this] { Move_Cursor(-1, 0); });
    on(A::kCursorRight, [this] { Move_Cursor(1, 0); });
    on(A::kCursorUp, [this] { Move_Cursor(0, -1); });
    on(A::kCursorDown, [this] { Move_Cursor(0, 1); });
    on(A::kToggleCell, [this] {
        if (picture1_->Cursor() < 0)
            Move_Cursor(0, 0); // shows where the next Space will draw
        else
            Pixel_Click(picture1_->Cursor());
    });
}

// The thumb's place: while it is dragged that is where it stands, not yet the value.
void UDG::HScroll1_Scroll() {
    const int v = hscroll1_->sliderPosition();
    state_.CurChar = static_cast<std::int16_t>(v);
    dec_->setText(QString::number(v));
    hexa_->setText(QString::number(v, 16).toUpper() + QLatin1Char('H'));
    Paint_Char();
}

void UDG::HScroll1_Change() {
    HScroll1_Scroll();
}

void UDG::Paint_Char() {
    Show_Char(state_.Grid, state_.CharMap, state_.CurChar);
    picture1_->Show(state_.Grid);
    frame1_->Show(state_.Grid);
    Paint_Preview();
}

void UDG::Paint_Preview() {
    app_->Show(state_.Grid);
}

void UDG::init_ascii(int count) {
    toolbar1_->Show_Map(state_.CharMap, count);
}

void UDG::Toolbar1_ButtonClick(int index) {
    state_.CurChar = static_cast<std::int16_t>(index - 1);
    hscroll1_->setValue(index - 1); // runs HScroll1_Change when the value moves
    HScroll1_Change();
}

void UDG::Select(int c) {
    Toolbar1_ButtonClick(c + 1);
}

// The cell toggles and the grid goes back into the map, as one step; the document's signal
// then brings the grid, the captions, the preview and the picker in line.
void UDG::Pixel_Click(int index) {
    Toggle_Cell(state_.Grid, index);
    document_.Set_Char(state_.CurChar, Grid_Rows(state_.Grid), QStringLiteral("Draw"));
}

// A cell the stroke passes over takes the colour its first cell took.
void UDG::Stroke_Enter(int index) {
    auto& cell = state_.Grid.cells[static_cast<std::size_t>(index)];
    if (cell == stroke_colour_)
        return;
    cell = stroke_colour_;
    document_.Set_Char(state_.CurChar, Grid_Rows(state_.Grid), QStringLiteral("Draw"));
}

void UDG::Move_Cursor(int dx, int dy) {
    const int k = std::max(picture1_->Cursor(), 0);
    const int row = std::clamp(k / 8 + dy, 0, 7);
    const int col = std::clamp(k % 8 + dx, 0, 7);
    picture1_->Set_Cursor(8 * row + col);
}

void UDG::Show_Menu(QPoint global_position) {
    actions_->Context_Menu()->popup(global_position);
}

void UDG::Report(const Status& status) {
    if (!status)
        message_sink_(QString::fromStdString(status.error()));
}

void UDG::Toolbar2_ButtonClick(int index) {
    const int c = state_.CurChar;
    const auto transform = [this, c](const CharEdits::Transform_Fn& fn, const char* text) {
        edits_.Transform(c, fn, QString::fromLatin1(text));
    };
    switch (index) {
    case kNew: {
        // A default map that cannot be read is reported, and the drawing is kept.
        Bytes original;
        if (Status status = Read_Original(state_, original); !status)
            Report(status);
        else
            document_.Replace_Map(std::move(original), QStringLiteral("New"));
        break;
    }
    case kOpen:
    case kSave:
    case kTxt:
    case kRem:
        if (Run_File_Command(index))
            return;
        break;
    case kCopy:
        Copy_Char(state_.Grid, state_.CopyBuf);
        toolbar2_->Set_Enabled(kPaste, true);
        actions_->Action(EditorActions::kPaste)->setEnabled(true);
        break;
    case kPaste:
        transform([this](std::span<std::uint8_t> m, int at) { Paste_Char(m, at, state_.CopyBuf); },
                  "Paste");
        break;
    case kDel:
        transform(Clear_Char, "Delete");
        break;
    case kInv:
        transform(Invert_Char, "Invert");
        break;
    case kSh:
        transform(Mirror_Char, "Mirror");
        break;
    case kSv:
        transform(Flip_Char, "Flip");
        break;
    default: // a gap: no command, the refresh still runs
        break;
    }
    init_ascii(64);
    Paint_Char();
}

// OPEN, SAVE, TXT and REM; true when the command ended early, with no refresh after it.
bool UDG::Run_File_Command(int index) {
    const FileCommands::Outcome outcome = file_commands_.Run(index);
    Report(outcome);
    return outcome.ended_early;
}

void UDG::Report(const FileCommands::Outcome& outcome) {
    if (!outcome.error.isEmpty())
        message_sink_(outcome.error);
}

bool UDG::Open_File(const QString& path) {
    const Status status = file_commands_.Open_Path(To_Path(path));
    if (!status)
        Report(FileCommands::Outcome::Failed(QStringLiteral("The character map was not loaded."),
                                             status));
    return status.ok();
}

Status UDG::Open_At_Start(const QString& path) {
    const Status status = file_commands_.Open_Path(To_Path(path));
    if (status) {
        document_.Undo_Stack()->clear();
        document_.Mark_Saved();
    }
    return status;
}

void UDG::dragEnterEvent(QDragEnterEvent* e) {
    if (!Dropped_File(e->mimeData()).isEmpty())
        e->acceptProposedAction();
}

void UDG::dropEvent(QDropEvent* e) {
    const QString path = Dropped_File(e->mimeData());
    if (path.isEmpty())
        return;
    e->acceptProposedAction();
    Open_File(path);
}

// Closing with unsaved work asks once; a clean map closes at once.
void UDG::closeEvent(QCloseEvent* e) {
    if (!document_.Is_Modified()) {
        e->accept();
        return;
    }
    switch (close_question_()) {
    case Close_Answer::kDiscard:
        e->accept();
        break;
    case Close_Answer::kCancel:
        e->ignore();
        break;
    case Close_Answer::kSave:
        // Cancelled or failed, SAVE leaves the work unsaved, and the window open.
        Toolbar2_ButtonClick(kSave);
        if (document_.Is_Modified())
            e->ignore();
        else
            e->accept();
        break;
    }
}

} // namespace tavrin

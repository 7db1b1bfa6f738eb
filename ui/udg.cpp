#include "ui/udg.h"

#include "ui/command_bar.h"
#include "ui/fonts.h"
#include "ui/grid_view.h"
#include "ui/icons.h"
#include "ui/picker.h"
#include "ui/preview.h"
#include "ui/row_captions.h"
#include "ui/screen_fit.h"
#include "ui/shape.h"
#include "ui/twips.h"

#include <QLabel>
#include <QMessageBox>
#include <QScrollBar>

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

} // namespace

UDG::UDG(ModMain& state, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      state_(state), file_commands_(state) {
    setObjectName(QStringLiteral("UDG"));
    setWindowTitle(QString::fromLatin1(kWindowCaption));
    setWindowIcon(Window_Icon());
    setFixedSize(Px(5595), Px(5280));
    setGeometry(Px(3285), Px(3150), Px(5595), Px(5280));
    Keep_On_Screen(*this);

    message_sink_ = [this](const QString& text) {
        QMessageBox::warning(this, windowTitle(), text);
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

    connect(hscroll1_, &QScrollBar::sliderMoved, this, [this] { HScroll1_Scroll(); });
    connect(hscroll1_, &QScrollBar::valueChanged, this, [this] { HScroll1_Change(); });
    connect(picture1_, &GridView::cellClicked, this, [this](int k) { Pixel_Click(k); });
    connect(toolbar1_, &Picker::buttonClicked, this, [this](int i) { Toolbar1_ButtonClick(i); });
    connect(toolbar2_, &CommandBar::buttonClicked, this,
            [this](int i) { Toolbar2_ButtonClick(i); });

    Form_Load();
}

void UDG::Form_Load() {
    HScroll1_Scroll();
    toolbar2_->Set_Enabled(kPaste, false); // until the first COPY
    init_ascii(64);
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

void UDG::Pixel_Click(int index) {
    Toggle_Cell(state_.Grid, index);
    Store_Char(state_.Grid, state_.CharMap, state_.CurChar);
    picture1_->Show(state_.Grid);
    frame1_->Show(state_.Grid);
    Paint_Preview();
    init_ascii(64);
}

void UDG::Toolbar2_ButtonClick(int index) {
    const int c = state_.CurChar;
    switch (index) {
    case kNew:
        // A default map that cannot be read is reported, and the drawing is kept.
        if (Status status = Load_Original(state_); !status)
            message_sink_(QString::fromStdString(status.error()));
        break;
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
        break;
    case kPaste:
        Paste_Char(state_.CharMap, c, state_.CopyBuf);
        break;
    case kDel:
        Clear_Char(state_.CharMap, c);
        break;
    case kInv:
        Invert_Char(state_.CharMap, c);
        break;
    case kSh:
        Mirror_Char(state_.CharMap, c);
        break;
    case kSv:
        Flip_Char(state_.CharMap, c);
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
    if (!outcome.error.isEmpty())
        message_sink_(outcome.error);
    return outcome.ended_early;
}

} // namespace tavrin

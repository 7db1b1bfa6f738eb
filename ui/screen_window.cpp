#include "ui/screen_window.h"

#include "dialogs/clsCDEx.h"
#include "model/charmap.h"
#include "model/zx81_charset.h"
#include "model/zx81_screen.h"
#include "ui/document.h"
#include "ui/file_commands.h"
#include "ui/icons.h"
#include "ui/keys.h"
#include "ui/menu_keys.h"
#include "ui/screen_fit.h"
#include "ui/screen_view.h"
#include "ui/start_folder.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStandardPaths>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrin {
namespace {

// A line of the status: never wider than the window, cut with "…" when the text is longer.
class StatusLine : public QLabel {
public:
    StatusLine(const char* name, QWidget* parent) : QLabel(parent) {
        setObjectName(QString::fromLatin1(name));
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QRect area = contentsRect();
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                   fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
    }
};

QString Glyph_Of(int code) {
    const QString name = QString::fromUtf8(ZX81_Char_Name(code & 0x3F));
    return code & kInverseBit ? QStringLiteral("inverse ") + name : name;
}

constexpr char kInitialName[] = "ZX81 screen.png";

} // namespace

ScreenWindow::ScreenWindow(Document& document, ScreenText& text,
                           const std::filesystem::path& app_dir, QWidget* parent)
    : QWidget(parent, Qt::Window), document_(document), text_(text),
      dialog_(std::make_unique<clsCDEx>()), message_sink_(Warning_Box(this)) {
    setObjectName(QStringLiteral("ZX81Screen"));
    setWindowTitle(QString::fromLatin1(kScreenWindowTitle));
    setWindowIcon(Window_Icon());
    // A tool beside the editor: closing it, even last, does not end the program.
    setAttribute(Qt::WA_QuitOnClose, false);

    if (!Read_Original(app_dir, original_))
        original_.clear();
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    has_pictures_folder_ = !pictures.isEmpty() && QDir(pictures).exists();
    if (has_pictures_folder_)
        dialog_->InitDir = pictures;

    view_ = new ScreenView(document_, text_, this);
    cell_status_ = new StatusLine("CellStatus", this);
    set_status_ = new StatusLine("SetStatus", this);

    // The picture from the window's own corner: there a device pixel starts at any scale.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(view_);
    auto* status = new QVBoxLayout;
    status->setContentsMargins(6, 4, 6, 4);
    status->setSpacing(2);
    status->addWidget(cell_status_);
    status->addWidget(set_status_);
    layout->addLayout(status);
    setFocusProxy(view_);
    Add_Menu_Keys(*this, *view_);

    const auto make = [this](const char* label, QList<QKeySequence> keys) {
        auto* action = new QAction(QString::fromUtf8(label), this);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        Show_All_Keys(action);
        addAction(action);
        return action;
    };
    using Qt::Key;
    constexpr auto ctrl = Qt::ControlModifier;
    copy_ = make("&Copy picture", Keys(QKeySequence::Copy));
    save_ = make("&Save picture…", Keys(QKeySequence::Save));
    zoom_in_ = make("Zoom &in", Keys(QKeySequence::ZoomIn, {ctrl | Key::Key_Equal}));
    zoom_out_ = make("Zoom &out", Keys(QKeySequence::ZoomOut, {ctrl | Key::Key_Minus}));
    inverse_typing_ = make("&Inverse typing", {QKeySequence(Key::Key_Tab)});
    inverse_typing_->setCheckable(true);
    inverse_typing_->setChecked(text_.Inverse_Typing());
    pixel_mode_ = make("", {QKeySequence(Key::Key_F3)});
    pixel_mode_->setText(tr("&Pixel mode"));
    pixel_mode_->setCheckable(true);

    connect(copy_, &QAction::triggered, this, [this] { Copy_Picture(); });
    connect(save_, &QAction::triggered, this, [this] { Save_Picture(); });
    connect(zoom_in_, &QAction::triggered, this, [this] { Set_Zoom(view_->Zoom() + 1); });
    connect(zoom_out_, &QAction::triggered, this, [this] { Set_Zoom(view_->Zoom() - 1); });
    connect(inverse_typing_, &QAction::toggled, this, [this](bool on) {
        text_.Set_Inverse_Typing(on);
        Show_Status();
    });
    connect(pixel_mode_, &QAction::toggled, this, [this](bool on) {
        view_->Set_Pixel_Mode(on);
        Show_Status();
    });

    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("ScreenMenu"));
    menu_->addActions({copy_, save_});
    menu_->addSeparator();
    menu_->addActions({zoom_in_, zoom_out_});
    menu_->addSeparator();
    menu_->addActions({inverse_typing_, pixel_mode_});
    Show_Tips(menu_);

    connect(view_, &ScreenView::cursorChanged, this, [this] { Show_Status(); });
    // The count of changed characters; a hidden window counts again when shown.
    const auto count = [this] {
        if (isVisible())
            Show_Status();
    };
    connect(&document_, &Document::charChanged, this, count);
    connect(&document_, &Document::mapReplaced, this, count);
    connect(view_, &ScreenView::menuRequested, this, [this](QPoint at) { menu_->popup(at); });
    Set_Zoom(view_->Zoom());
}

ScreenWindow::~ScreenWindow() = default;

QImage ScreenWindow::Picture() const {
    return view_->Picture(view_->Zoom());
}

void ScreenWindow::Copy_Picture() {
    QGuiApplication::clipboard()->setImage(Picture());
}

void ScreenWindow::Save_Picture() {
    clsCDEx& dialog = *dialog_;
    if (!saved_once_ && !has_pictures_folder_ && start_folder_)
        dialog.InitDir = start_folder_->Path();
    const std::optional<QString> named =
        Ask_For_File(dialog, true, QStringLiteral("Save picture…"),
                     QStringLiteral("PNG pictures (*.png)|*.png"), QString::fromUtf8(kInitialName));
    if (!named)
        return;
    const QString chosen = With_Extension(*named, ".png");
    dialog.InitDir = QFileInfo(chosen).absolutePath(); // the next picture goes there first
    saved_once_ = true;

    // Black and white only: a 1-bit PNG holds it exactly and stays small.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    const QImage picture = Picture().convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    Status status = Status::Ok();
    if (!picture.save(&buffer, "PNG"))
        status = Status::Failure(File_Error("write", To_Path(chosen), "the PNG encoder failed"));
    else
        status = Write_File(To_Path(chosen),
                            {reinterpret_cast<const std::uint8_t*>(png.constData()),
                             static_cast<std::size_t>(png.size())},
                            kWindowWrite);
    if (!status)
        message_sink_(QStringLiteral("The picture was not saved.\n\n") +
                      QString::fromStdString(status.error()));
    else if (start_folder_)
        start_folder_->Note_File(To_Path(chosen));
}

void ScreenWindow::Set_Zoom(int zoom) {
    layout()->activate(); // the sizes the limit is measured from
    const int largest = Largest_Fitting_Zoom();
    zoom_limit_ = largest < ScreenView::kMaxZoom ? largest : 0;
    view_->Set_Zoom(std::min(zoom, largest));
    layout()->activate();
    if (isVisible())
        Keep_On_Screen(*this);
    zoom_in_->setEnabled(view_->Zoom() < largest);
    zoom_out_->setEnabled(view_->Zoom() > ScreenView::kMinZoom);
    Show_Status();
}

int ScreenWindow::Largest_Fitting_Zoom() const {
    const QSize area = Available_Area(*this).size();
    // What the window adds to the picture: the status lines, the window manager's frame.
    const QSize around = frameGeometry().size() - view_->size();
    for (int zoom = ScreenView::kMaxZoom; zoom > ScreenView::kMinZoom; --zoom) {
        const QSize frame = view_->Size_At(zoom) + around;
        if (frame.width() <= area.width() && frame.height() <= area.height())
            return zoom;
    }
    return ScreenView::kMinZoom;
}

void ScreenWindow::Show_Status() {
    const int cursor = text_.Cursor();
    const int code = text_.Code(cursor);
    // Row and column as PRINT AT takes them.
    cell_status_->setText(QStringLiteral("AT %1,%2   code %3: %4")
                              .arg(cursor / kScreenColumns)
                              .arg(cursor % kScreenColumns)
                              .arg(code)
                              .arg(Glyph_Of(code)));

    QStringList parts;
    if (zoom_limit_ != 0 && view_->Zoom() == zoom_limit_)
        parts << QStringLiteral("Zoom %1×: %2× would not fit on the screen")
                     .arg(zoom_limit_)
                     .arg(zoom_limit_ + 1);
    parts << (text_.Inverse_Typing() ? QStringLiteral("Typing inverse (Tab: plain)")
                                     : QStringLiteral("Typing plain (Tab: inverse)"));
    if (view_->Pixel_Mode())
        parts << tr("Drawing pixels (F3: placing characters)");
    if (original_.empty()) {
        parts << QStringLiteral("the ZX81's own set could not be read");
    } else {
        const int n = Changed_Chars(document_.Map(), original_);
        parts << QStringLiteral("%1 of 64 characters %2 from the ZX81's set")
                     .arg(n)
                     .arg(n == 1 ? QStringLiteral("differs") : QStringLiteral("differ"));
    }
    set_status_->setText(parts.join(QStringLiteral("   ")));
}

void ScreenWindow::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The zoom measured again on the screen it is shown on, and the status shown again: the map
    // may have changed while the window was hidden.
    Set_Zoom(view_->Zoom());
    if (!e->spontaneous())
        emit shownChanged(true);
}

void ScreenWindow::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    if (!e->spontaneous())
        emit shownChanged(false);
}

// Below the picture, where a right click puts no space.
void ScreenWindow::contextMenuEvent(QContextMenuEvent* e) {
    menu_->popup(e->globalPos());
}

} // namespace tavrin

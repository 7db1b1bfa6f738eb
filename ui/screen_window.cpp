/*
 * Builds the ZX81 screen window: a ScreenView above a ScreenStatus line, a ScreenSelection on the
 * view, and one set of actions that the window's keys and its context menu share. Every zoom
 * change goes through Set_Zoom, which caps the zoom at the largest the available area holds and
 * lets the fixed-size layout resize the window. Show_Status gathers the zoom limit, pixel mode and
 * selection into the status line. The document's signals call it only while the window is visible,
 * and showEvent catches up when it is shown.
 */
#include "ui/screen_window.h"

#include "dialogs/clsCDEx.h"
#include "model/charmap.h"
#include "model/zx81_screen.h"
#include "ui/document.h"
#include "ui/file_commands.h"
#include "ui/icons.h"
#include "ui/keys.h"
#include "ui/menu_keys.h"
#include "ui/screen_document.h"
#include "ui/screen_files.h"
#include "ui/screen_fit.h"
#include "ui/screen_selection.h"
#include "ui/screen_status.h"
#include "ui/screen_view.h"
#include "ui/start_folder.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QStandardPaths>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrin {
namespace {

constexpr char kInitialName[] = "ZX81 screen.png";

} // namespace

ScreenWindow::ScreenWindow(Document& document, ScreenDocument& screen, ScreenFiles& files,
                           const std::filesystem::path& app_dir, QWidget* parent)
    : QWidget(parent, Qt::Window), screen_(screen), files_(files),
      dialog_(std::make_unique<clsCDEx>()), message_sink_(Warning_Box(this)) {
    setObjectName(QStringLiteral("ZX81Screen"));
    setWindowTitle(tr("ZX81 screen"));
    setWindowIcon(Window_Icon());
    // A tool beside the editor: closing it, even last, does not end the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    files_.Set_Message_Sink(message_sink_);

    // A failed read keeps nothing of what was read, so ScreenStatus then receives an empty set.
    Bytes original;
    if (!Read_Original(app_dir, original))
        original.clear();
    // writableLocation gives an empty string when the platform knows no pictures folder. A folder
    // that is named but not on disk counts as none too, and Save_Picture then opens at the start
    // folder instead.
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    has_pictures_folder_ = !pictures.isEmpty() && QDir(pictures).exists();
    if (has_pictures_folder_)
        dialog_->InitDir = pictures;

    // The view comes first, because the selection is built on it; the set that was read is moved
    // into the status line.
    view_ = new ScreenView(document, screen_, this);
    selection_ = new ScreenSelection(screen_, document, *view_, *this);
    status_ = new ScreenStatus(document, screen_, std::move(original), this);

    // The picture from the window's own corner: there a device pixel starts at any scale.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // SetFixedSize makes the window take the size the view and the status line ask for, so a zoom
    // change resizes the window and the user cannot drag it to another size.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(view_);
    layout->addWidget(status_);
    setFocusProxy(view_);
    Add_Menu_Keys(*this, *view_);
    Make_Actions(document, files);

    connect(view_, &ScreenView::cursorChanged, this, [this] { Show_Status(); });
    // The count of changed characters and what a click places; a hidden window shows them
    // again when shown.
    const auto show = [this] {
        if (isVisible())
            Show_Status();
    };
    connect(&document, &Document::charChanged, this, show);
    connect(&document, &Document::mapReplaced, this, show);
    connect(&document, &Document::currentCharChanged, this, show);
    connect(&screen_, &ScreenDocument::modifiedChanged, this, show);
    connect(view_, &ScreenView::menuRequested, this, [this](QPoint at) { menu_->popup(at); });
    // Set_Zoom enables the zoom actions and shows the status, so it must run after Make_Actions
    // has made them; it also caps the view's starting zoom to what the screen holds.
    Set_Zoom(view_->Zoom());
}

// Each action belongs to this window with a window-wide shortcut, so its keys work wherever the
// focus is in this window and never in the editor's. The same QAction objects later fill the
// context menu, so key, menu entry and enabled state stay one.
void ScreenWindow::Make_Actions(Document& document, ScreenFiles& files) {

    const auto make = [this](const QString& label, QList<QKeySequence> keys) {
        auto* action = new QAction(label, this);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        Show_All_Keys(action);
        addAction(action);
        return action;
    };
    using Qt::Key;
    constexpr auto ctrl = Qt::ControlModifier;
    constexpr auto shift = Qt::ShiftModifier;
    open_screen_ = make(tr("&Open screen…"), Keys(QKeySequence::Open));
    save_screen_ = make(tr("Save scree&n"), Keys(QKeySequence::Save));
    save_screen_as_ = make(tr("Save screen &as…"), {});
    export_screen_ = make(tr("&Export screen as…"), {QKeySequence(ctrl | Key::Key_E)});
    // One history with the map: Ctrl+Z here undoes the latest step, whichever it touched.
    undo_ = document.Undo_Stack()->createUndoAction(this, tr("&Undo"));
    redo_ = document.Undo_Stack()->createRedoAction(this, tr("&Redo"));
    undo_->setShortcuts(Keys(QKeySequence::Undo));
    redo_->setShortcuts(Keys(QKeySequence::Redo));
    for (QAction* action : {undo_, redo_}) {
        action->setShortcutContext(Qt::WindowShortcut);
        Show_All_Keys(action);
        addAction(action);
    }
    copy_ = make(tr("&Copy picture"), Keys(QKeySequence::Copy));
    save_ = make(tr("&Save picture…"), {QKeySequence(ctrl | shift | Key::Key_S)});
    zoom_in_ = make(tr("&Zoom in"), Keys(QKeySequence::ZoomIn, {ctrl | Key::Key_Equal}));
    zoom_out_ = make(tr("Zoo&m out"), Keys(QKeySequence::ZoomOut, {ctrl | Key::Key_Minus}));
    inverse_typing_ = make(tr("&Inverse typing"), {QKeySequence(Key::Key_Tab)});
    clear_ = make(tr("C&lear screen"), {});
    inverse_typing_->setCheckable(true);
    inverse_typing_->setChecked(screen_.Text().Inverse_Typing());
    pixel_mode_ = make("", {QKeySequence(Key::Key_F3)});
    pixel_mode_->setText(tr("Pi&xel mode"));
    pixel_mode_->setCheckable(true);

    connect(open_screen_, &QAction::triggered, &files, [&files] { files.Open(); });
    connect(save_screen_, &QAction::triggered, &files, [&files] { files.Save(); });
    connect(save_screen_as_, &QAction::triggered, &files, [&files] { files.Save_As(); });
    connect(export_screen_, &QAction::triggered, &files, [&files] { files.Export(); });
    // All spaces, the cursor home: one step, as any other change of the screen.
    connect(clear_, &QAction::triggered, this,
            [this] { screen_.Set_Codes(ScreenCodes{}, 0, tr("Clear screen")); });

    // With a block selected, Ctrl+C copies the block; else the picture, as it always did.
    connect(copy_, &QAction::triggered, this, [this] {
        if (!selection_->Copy())
            Copy_Picture();
    });
    connect(selection_, &ScreenSelection::changed, this, [this] {
        copy_->setText(selection_->Active() ? tr("&Copy selection") : tr("&Copy picture"));
        Show_Status();
    });
    connect(save_, &QAction::triggered, this, [this] { Save_Picture(); });
    // The zoom may go one past either end here. Set_Zoom caps it at the largest zoom that fits,
    // and the view clamps it at kMinZoom, so zoom out at 1 stays at 1.
    connect(zoom_in_, &QAction::triggered, this, [this] { Set_Zoom(view_->Zoom() + 1); });
    connect(zoom_out_, &QAction::triggered, this, [this] { Set_Zoom(view_->Zoom() - 1); });
    connect(inverse_typing_, &QAction::toggled, this, [this](bool on) {
        screen_.Set_Inverse_Typing(on);
        Show_Status();
    });
    connect(pixel_mode_, &QAction::toggled, this, [this](bool on) {
        view_->Set_Pixel_Mode(on);
        Show_Status();
    });

    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("ScreenMenu"));
    menu_->addActions({open_screen_, save_screen_, save_screen_as_, export_screen_});
    menu_->addSeparator();
    menu_->addActions({undo_, redo_});
    menu_->addSeparator();
    menu_->addActions({copy_, save_});
    menu_->addSeparator();
    menu_->addActions(selection_->Actions());
    menu_->addSeparator();
    menu_->addActions({zoom_in_, zoom_out_});
    menu_->addSeparator();
    menu_->addActions({inverse_typing_, pixel_mode_, clear_});
    Show_Tips(menu_);
}

ScreenWindow::~ScreenWindow() = default;

void ScreenWindow::Set_Message_Sink(Message_Sink sink) {
    message_sink_ = std::move(sink);
    files_.Set_Message_Sink(message_sink_);
}

QImage ScreenWindow::Picture() const {
    // The picture is taken at the view's current zoom: at zoom 3, each ZX81 pixel becomes a 3 by 3
    // square of the copied or saved image.
    return view_->Picture(view_->Zoom());
}

void ScreenWindow::Copy_Picture() {
    QGuiApplication::clipboard()->setImage(Picture());
}

void ScreenWindow::Save_Picture() {
    clsCDEx& dialog = *dialog_;
    // Where the dialog opens: the pictures folder set in the constructor; without one, the start
    // folder before the first save; after any save, the folder of the last picture, set below.
    if (!saved_once_ && !has_pictures_folder_ && start_folder_)
        dialog.InitDir = start_folder_->Path();
    const std::optional<QString> named =
        Ask_For_File(dialog, true, tr("Save picture…"), tr("PNG pictures (*.png)|*.png"),
                     QString::fromUtf8(kInitialName));
    if (!named)
        return;
    const QString chosen = With_Extension(*named, ".png");
    dialog.InitDir = QFileInfo(chosen).absolutePath(); // the next picture goes there first
    saved_once_ = true;

    // Black and white only: a 1-bit PNG holds it exactly and stays small.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // ThresholdDither maps each pixel to the nearer of black and white with no dither pattern, so
    // a picture that is already black and white stays exactly as it is.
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
        message_sink_(tr("The picture was not saved.") + QStringLiteral("\n\n") +
                      QString::fromStdString(status.error()));
    else if (start_folder_)
        start_folder_->Note_File(To_Path(chosen));
}

void ScreenWindow::Set_Zoom(int zoom) {
    // A layout change still pending would leave the window's frame and the view's size as they
    // were before it, and the limit is measured from those sizes.
    layout()->activate(); // the sizes the limit is measured from
    const int largest = Largest_Fitting_Zoom();
    // zoom_limit_ is kept only when the screen stops the zoom short of 4. With largest 3,
    // zoom_limit_ is 3, and Show_Status at zoom 3 says that 4 would not fit; with largest 4 it is
    // 0 and no note appears.
    zoom_limit_ = largest < ScreenView::kMaxZoom ? largest : 0;
    view_->Set_Zoom(std::min(zoom, largest));
    // The layout is activated again so the window takes the view's new size before Keep_On_Screen
    // moves it. A hidden window is placed when it is shown, because showEvent runs Set_Zoom again.
    layout()->activate();
    if (isVisible())
        Keep_On_Screen(*this);
    zoom_in_->setEnabled(view_->Zoom() < largest);
    zoom_out_->setEnabled(view_->Zoom() > ScreenView::kMinZoom);
    Show_Status();
}

int ScreenWindow::Largest_Fitting_Zoom() const {
    // The size the window adds is measured once, at the current zoom, and is taken to be the same
    // at every zoom.
    const QSize area = Available_Area(*this).size();
    // What the window adds to the picture: the status lines, the window manager's frame.
    const QSize around = frameGeometry().size() - view_->size();
    // From the largest zoom down, the first zoom whose picture plus that margin fits both ways
    // wins. kMinZoom is never tested, so 1 comes back even when it is too large as well.
    for (int zoom = ScreenView::kMaxZoom; zoom > ScreenView::kMinZoom; --zoom) {
        const QSize frame = view_->Size_At(zoom) + around;
        if (frame.width() <= area.width() && frame.height() <= area.height())
            return zoom;
    }
    return ScreenView::kMinZoom;
}

void ScreenWindow::Show_Status() {
    QStringList notes;
    if (zoom_limit_ != 0 && view_->Zoom() == zoom_limit_)
        notes << tr("Zoom %1×: %2× would not fit on the screen")
                     .arg(zoom_limit_)
                     .arg(zoom_limit_ + 1);
    if (view_->Pixel_Mode())
        notes << tr("Drawing pixels (F3: placing characters)");
    if (const QString selection = selection_->Status_Text(); !selection.isEmpty())
        notes << selection;
    status_->Show(notes.join(QStringLiteral("   ")), view_->Pixel_Mode());
}

void ScreenWindow::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The zoom measured again on the screen it is shown on, and the status shown again: the map
    // may have changed while the window was hidden.
    Set_Zoom(view_->Zoom());
    // A show that comes from the window system, such as a restore after minimising, is spontaneous
    // and sends no signal; showing and hiding done by the program do send it.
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

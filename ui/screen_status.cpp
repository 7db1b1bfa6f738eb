/*
 * Builds the two status lines of the screen window. They draw on the screen document's text, the
 * editor document's current character and map, and a kept copy of the ZX81's own character set.
 * Show() rewrites both lines from those each time it is called, and nothing here calls it on a
 * change. Each line is a label that asks for one line of height and no width, and paints its text
 * cut at the right edge.
 */
#include "ui/screen_status.h"

#include "model/zx81_charset.h"
#include "model/zx81_screen.h"
#include "ui/document.h"
#include "ui/screen_document.h"

#include <QLabel>
#include <QPainter>
#include <QStringList>
#include <QVBoxLayout>

namespace tavrin {
namespace {

// A line of the status: never wider than the window, cut with "…" when the text is longer.
class StatusLine : public QLabel {
public:
    StatusLine(const char* name, QWidget* parent) : QLabel(parent) {
        setObjectName(QString::fromLatin1(name));
        // An ignored horizontal policy lets the layout make the line narrower than its text.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }

    // One line high, as wide as the window makes it: the label's own measure lays the whole text
    // out at every change, which cost more than the rest of a step shown in the screen.
    QSize sizeHint() const override {
        // The hint never measures the text, so setting a new text never lays the whole string out.
        return QSize(0, fontMetrics().height()).grownBy(contentsMargins());
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QRect area = contentsRect();
        // The elided text is worked out again only when the text or the width has changed since
        // the last paint.
        if (text() != shown_text_ || area.width() != shown_width_) {
            shown_text_ = text();
            shown_width_ = area.width();
            elided_ = fontMetrics().elidedText(shown_text_, Qt::ElideRight, shown_width_);
        }
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, elided_);
    }

private:
    QString shown_text_, elided_;
    // -1 matches no real width, so the first paint always computes the elided text.
    int shown_width_ = -1;
};

QString Glyph_Of(int code) {
    // The low six bits pick one of the 64 characters. The inverse bit only adds the word
    // "inverse".
    const QString name = QString::fromUtf8(ZX81_Char_Name(code & 0x3F));
    return code & kInverseBit ? ScreenStatus::tr("inverse %1").arg(name) : name;
}

} // namespace

ScreenStatus::ScreenStatus(const Document& document, const ScreenDocument& screen, Bytes original,
                           QWidget* parent)
    : QWidget(parent), document_(document), screen_(screen), original_(std::move(original)),
      cell_(new StatusLine("CellStatus", this)), set_(new StatusLine("SetStatus", this)) {
    auto* lines = new QVBoxLayout(this);
    lines->setContentsMargins(6, 4, 6, 4);
    lines->setSpacing(2);
    lines->addWidget(cell_);
    lines->addWidget(set_);
}

void ScreenStatus::Show(const QString& note, bool pixel_mode) {
    const ScreenText& text = screen_.Text();
    const int cursor = text.Cursor();
    const int code = text.Code(cursor);
    const int c = document_.Current_Char();
    // Row and column as PRINT AT takes them.
    const QString at = tr("AT %1,%2   code %3: %4")
                           .arg(cursor / kScreenColumns)
                           .arg(cursor % kScreenColumns)
                           .arg(code)
                           .arg(Glyph_Of(code));
    cell_->setText(pixel_mode
                       ? tr("%1   click: a pixel of the character shown; drag: paint").arg(at)
                       : tr("%1   click: %2 (%3); Shift: %4 (%5)")
                             .arg(at)
                             .arg(Glyph_Of(c))
                             .arg(c)
                             .arg(Glyph_Of(c + kInverseBit))
                             .arg(c + kInverseBit));

    QStringList parts;
    if (!note.isEmpty())
        parts << note;
    parts << (screen_.Is_Modified() ? tr("Screen not saved") : tr("Screen saved"));
    parts << (text.Inverse_Typing() ? tr("Typing inverse (Tab: plain)")
                                    : tr("Typing plain (Tab: inverse)"));
    // An empty original means the set could not be read, so no count is made.
    if (original_.empty()) {
        parts << tr("the ZX81's own set could not be read");
    } else {
        const int n = Changed_Chars(document_.Map(), original_);
        // A count of exactly 1 takes the singular wording.
        parts << (n == 1 ? tr("%1 of 64 characters differs from the ZX81's set")
                         : tr("%1 of 64 characters differ from the ZX81's set"))
                     .arg(n);
    }
    set_->setText(parts.join(QStringLiteral("   ")));
}

} // namespace tavrin

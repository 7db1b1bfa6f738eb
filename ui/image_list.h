#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <vector>

namespace tavrin {

// Pictures of one size, in the order added, each reachable by its key (when it has one) or by
// its 1-based position.
class ImageList {
public:
    explicit ImageList(QSize size) : size_(size) {}

    QSize Image_Size() const { return size_; }
    int Count() const { return static_cast<int>(entries_.size()); }

    // Appends the picture, scaled to the list's size if it differs.
    void Add(const QString& key, const QImage& image);
    // Replaces the picture under key, or appends it when the key is new; the picture as stored.
    const QPixmap& Put(const QString& key, const QImage& image);

    // A null pixmap when there is no such picture.
    QPixmap Picture(const QString& key) const;
    QPixmap Picture(int index) const;
    QString Key(int index) const;

private:
    struct Entry {
        QString key;
        QPixmap pixmap;
    };
    QPixmap Fit(const QImage& image) const;
    const Entry* Find(const QString& key) const;

    QSize size_;
    std::vector<Entry> entries_;
};

} // namespace tavrin

/*
 * Keeps pictures of one size in a vector, found by key through a linear search or by 1-based
 * index. Each picture passes through Fit before it is stored.
 */
#include "ui/image_list.h"

namespace tavrin {

QPixmap ImageList::Fit(const QImage& image) const {
    if (image.size() == size_)
        return QPixmap::fromImage(image);
    return QPixmap::fromImage(image.scaled(size_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

const ImageList::Entry* ImageList::Find(const QString& key) const {
    // An empty key never matches, so unkeyed pictures are reachable by index alone, and Put with
    // an empty key always appends.
    if (key.isEmpty())
        return nullptr;
    for (const Entry& e : entries_)
        if (e.key == key)
            return &e;
    return nullptr;
}

void ImageList::Add(const QString& key, const QImage& image) {
    entries_.push_back({key, Fit(image)});
}

const QPixmap& ImageList::Put(const QString& key, const QImage& image) {
    if (auto* e = const_cast<Entry*>(Find(key)))
        return e->pixmap = Fit(image);
    Add(key, image);
    return entries_.back().pixmap;
}

QPixmap ImageList::Picture(const QString& key) const {
    const Entry* e = Find(key);
    return e ? e->pixmap : QPixmap();
}

QPixmap ImageList::Picture(int index) const {
    // Index 1 is the first entry; 0, negative indexes and anything past Count give a null result.
    if (index < 1 || index > Count())
        return {};
    return entries_[static_cast<std::size_t>(index - 1)].pixmap;
}

QString ImageList::Key(int index) const {
    if (index < 1 || index > Count())
        return {};
    return entries_[static_cast<std::size_t>(index - 1)].key;
}

} // namespace tavrin

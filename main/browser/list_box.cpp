#include "main/browser/list_box.h"

#include <QEvent>
#include <QStyledItemDelegate>

#include <algorithm>
#include <thread>
#include <utility>
#include <vector>

namespace quillon {

namespace {

// Every row gets the same size: one text line high, the owner's extent wide.
class FixedRowDelegate : public QStyledItemDelegate {
public:
    FixedRowDelegate(const ListBox* owner)
        : QStyledItemDelegate(const_cast<ListBox*>(owner)), m_owner(owner) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        opt.text = QStringLiteral("Ag");
        const int height = QStyledItemDelegate::sizeHint(opt, QModelIndex()).height();
        return QSize(m_owner->horizontalExtent(), height);
    }

private:
    const ListBox* m_owner;
};

} // namespace

ListBox::ListBox(QWidget* parent) : QListWidget(parent) {
    setUniformItemSizes(true);
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new FixedRowDelegate(this));
}

void ListBox::setHorizontalExtent(int pixels) {
    m_extent = std::max(0, pixels);
    // The view caches the uniform row size; a new layout picks up the new width.
    doItemsLayout();
}

QStringList ListBox::texts() const {
    QStringList out;
    out.reserve(count());
    for (int i = 0; i < count(); ++i)
        out << item(i)->text();
    return out;
}

int ListBox::selectedRow() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.first());
}

void ListBox::changeEvent(QEvent* event) {
    QListWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        doItemsLayout();
}

QString listSortKey(const QString& text) {
    // ASCII folds to its lower case and nothing else changes; most names are ASCII, and this
    // is many times quicker than the general folding.
    const char16_t* units = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    bool upper = false;
    for (qsizetype i = 0; i < n; ++i) {
        if (units[i] >= 0x80)
            return text.toCaseFolded();
        upper = upper || (units[i] >= u'A' && units[i] <= u'Z');
    }
    if (!upper)
        return text;
    QString folded(n, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(folded.data());
    for (qsizetype i = 0; i < n; ++i)
        out[i] = units[i] >= u'A' && units[i] <= u'Z' ? char16_t(units[i] + 32) : units[i];
    return folded;
}

bool listTextLess(const QString& a, const QString& b) {
    return listSortKey(a) < listSortKey(b);
}

namespace {

// One text to sort: its folded key, with the first four code units packed into a number so
// that most comparisons need not read the key's characters.
struct SortEntry {
    quint64 head;
    QStringView key;
    qsizetype index;
};

quint64 headOf(QStringView key) {
    quint64 head = 0;
    for (qsizetype i = 0; i < 4; ++i)
        head = (head << 16) | (i < key.size() ? key[i].unicode() : 0u);
    return head;
}

// The order of QString's operator< on the keys: a smaller head is a smaller key (a missing
// unit counts as 0, and a key that ends there is a prefix of the other); equal heads need
// the whole keys.
bool entryLess(const SortEntry& a, const SortEntry& b) {
    if (a.head != b.head)
        return a.head < b.head;
    return a.key < b.key;
}

} // namespace

void sortListTexts(QStringList& texts) {
    const size_t n = size_t(texts.size());
    // Large lists are folded and sorted in slices by a few threads, then merged; merging keeps
    // equal keys in slice order, so the result is that of one stable sort.
    const size_t slices =
        n < kParallelSortFrom ? 1 : std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4);
    const QStringList& source = std::as_const(texts);
    std::vector<QString> keys(n);
    std::vector<SortEntry> order(n);
    std::vector<size_t> bounds;
    for (size_t s = 0; s <= slices; ++s)
        bounds.push_back(n * s / slices);
    const auto sortSlice = [&](size_t s) {
        for (size_t i = bounds[s]; i < bounds[s + 1]; ++i) {
            keys[i] = listSortKey(source[qsizetype(i)]);
            order[i] = {headOf(keys[i]), keys[i], qsizetype(i)};
        }
        std::stable_sort(order.begin() + qsizetype(bounds[s]), order.begin() + qsizetype(bounds[s + 1]),
                         entryLess);
    };
    if (slices == 1) {
        sortSlice(0);
    } else {
        std::vector<std::thread> workers;
        for (size_t s = 1; s < slices; ++s)
            workers.emplace_back(sortSlice, s);
        sortSlice(0);
        for (std::thread& w : workers)
            w.join();
        // Neighbouring runs merged pairwise, the earlier run first, until one is left.
        std::vector<SortEntry> merged(n);
        while (bounds.size() > 2) {
            std::vector<size_t> next{0};
            std::vector<std::thread> mergers;
            for (size_t r = 0; r + 1 < bounds.size(); r += 2) {
                const size_t from = bounds[r];
                const size_t mid = bounds[r + 1];
                const size_t to = r + 2 < bounds.size() ? bounds[r + 2] : mid;
                mergers.emplace_back([&, from, mid, to] {
                    std::merge(order.begin() + qsizetype(from), order.begin() + qsizetype(mid),
                               order.begin() + qsizetype(mid), order.begin() + qsizetype(to),
                               merged.begin() + qsizetype(from), entryLess);
                });
                next.push_back(to);
            }
            for (std::thread& m : mergers)
                m.join();
            order.swap(merged);
            bounds = std::move(next);
        }
    }
    QStringList out;
    out.reserve(qsizetype(n));
    for (const SortEntry& e : order)
        out << source[e.index];
    texts = std::move(out);
}

int sortedInsertPosition(const QStringList& rows, const QString& text) {
    return int(std::upper_bound(rows.begin(), rows.end(), text, listTextLess) - rows.begin());
}

} // namespace quillon

#include "main/browser/list_box.h"

#include <QEvent>
#include <QStyledItemDelegate>

#include <algorithm>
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
    return text.toCaseFolded();
}

bool listTextLess(const QString& a, const QString& b) {
    return listSortKey(a) < listSortKey(b);
}

void sortListTexts(QStringList& texts) {
    std::vector<std::pair<QString, qsizetype>> keyed;
    keyed.reserve(size_t(texts.size()));
    for (qsizetype i = 0; i < texts.size(); ++i)
        keyed.emplace_back(listSortKey(texts[i]), i);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList out;
    out.reserve(texts.size());
    for (const auto& k : keyed)
        out << texts[k.second];
    texts = std::move(out);
}

int sortedInsertPosition(const QStringList& rows, const QString& text) {
    return int(std::upper_bound(rows.begin(), rows.end(), text, listTextLess) - rows.begin());
}

} // namespace quillon

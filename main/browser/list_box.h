#pragma once
#include <QListWidget>

namespace quillon {

// A list box: a flat list of text rows whose horizontal scroll extent is set explicitly
// (the widest row plus a margin, measured once per filling) instead of being measured by
// the view row by row. Every row is one line high and as wide as the extent, so the view
// never asks for per-row sizes, which keeps lists of 100 000 rows cheap to lay out.
class ListBox : public QListWidget {
    Q_OBJECT
public:
    explicit ListBox(QWidget* parent = nullptr);

    // Width in pixels that the horizontal scroll bar reaches; 0 = the viewport width.
    void setHorizontalExtent(int pixels);
    int horizontalExtent() const { return m_extent; }

    // Row texts in order.
    QStringList texts() const;

    // The selected row, or -1. Not currentRow(): the view makes a row current, unselected,
    // when it gets the focus.
    int selectedRow() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    int m_extent = 0;
};

// The order list boxes keep their rows in: by text, ignoring letter case (compared by their
// case-folded form); rows that differ only in case keep a stable order among themselves.
QString listSortKey(const QString& text);
bool listTextLess(const QString& a, const QString& b);
// Sorts texts in that order, folding each text once; from kParallelSortFrom texts on, a few
// threads share the work.
void sortListTexts(QStringList& texts);
inline constexpr size_t kParallelSortFrom = 8192;

// Index at which text goes into rows kept in listTextLess order (after equal rows).
int sortedInsertPosition(const QStringList& rows, const QString& text);

} // namespace quillon

#include "editor/ui/script_list_view.h"

#include <QFocusEvent>

namespace editor {

ScriptListView::ScriptListView(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> selected = selectedItems();
        emit entryChosen(selected.isEmpty() ? -1 : row(selected.front()));
    });
}

// Leaves the list without a current entry, so the first arrow key selects the first entry.
void ScriptListView::focusInEvent(QFocusEvent* event) {
    const bool hadCurrent = currentIndex().isValid();
    QListWidget::focusInEvent(event);
    if (!hadCurrent && currentIndex().isValid() && selectedItems().isEmpty()) {
        const QSignalBlocker blocker(this);
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
}

}  // namespace editor

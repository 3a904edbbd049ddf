#include "editor/ui/script_list_view.h"

#include "editor/ui/editor_services.h"

#include <QFocusEvent>
#include <QTextDocument>

#include <set>

namespace editor {

namespace {

// The name's own bytes: two names may show alike.
constexpr int NameRole = Qt::UserRole;

QByteArray Bytes(const std::string& name) { return QByteArray(name.data(), static_cast<qsizetype>(name.size())); }

}  // namespace

ScriptListView::ScriptListView(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The entry a change selected, also while another one is still selected in its middle (a
    // screen reader's Toggle clears the selection and then selects its entry).
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection&) {
                if (!selected.isEmpty()) emit entryChosen(selected.indexes().front().row());
                else if (!selectionModel()->hasSelection()) emit entryChosen(-1);
            });
}

void ScriptListView::showNames(const std::vector<std::string>& names, const QIcon& glyph) {
    std::set<QByteArray> listed;
    for (const auto& name : names) listed.insert(Bytes(name));
    for (int row = count() - 1; row >= 0; --row)
        if (!listed.contains(item(row)->data(NameRole).toByteArray())) delete takeItem(row);
    for (int row = 0; row < static_cast<int>(names.size()); ++row) {
        const QByteArray name = Bytes(names[static_cast<std::size_t>(row)]);
        if (row < count() && item(row)->data(NameRole).toByteArray() == name) continue;
        auto* entry = new QListWidgetItem(glyph, ShownText(names[static_cast<std::size_t>(row)]));
        entry->setData(NameRole, name);
        // Qt reads a tool tip that looks like markup as markup: such a name goes in escaped.
        const QString shown = entry->text();
        entry->setToolTip(Qt::mightBeRichText(shown) ? Qt::convertFromPlainText(shown, Qt::WhiteSpacePre) : shown);
        insertItem(row, entry);
    }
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

#pragma once
// The script list on the left of the main window. Only the user picks a script in it: a click,
// the arrow keys or typing a name select an entry and report it. Keyboard focus arriving (at
// start-up, after a menu or a dialog closed) picks nothing, although a plain list view makes
// its first entry current then.
#include <QListWidget>

#include <string>
#include <vector>

namespace editor {

class ScriptListView : public QListWidget {
    Q_OBJECT
public:
    explicit ScriptListView(QWidget* parent = nullptr);

    // Shows the names in their order. An entry stays as long as its name is listed: the list is
    // re-read inside the selection change that picked a script, and the entry that change runs
    // on (a screen reader's Toggle, through the entry's accessible item) must outlive it.
    void showNames(const std::vector<std::string>& names, const QIcon& glyph);

signals:
    // The user selected the entry in `row`; -1 when the selection was cleared.
    void entryChosen(int row);

protected:
    void focusInEvent(QFocusEvent* event) override;
};

}  // namespace editor

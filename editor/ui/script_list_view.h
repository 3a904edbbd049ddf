#pragma once
// The script list on the left of the main window. Only the user picks a script in it: a click,
// the arrow keys or typing a name select an entry and report it. Keyboard focus arriving (at
// start-up, after a menu or a dialog closed) picks nothing, although a plain list view makes
// its first entry current then.
#include <QListWidget>

namespace editor {

class ScriptListView : public QListWidget {
    Q_OBJECT
public:
    explicit ScriptListView(QWidget* parent = nullptr);

signals:
    // The user's selection changed to `row`; -1 when it was cleared.
    void entryChosen(int row);

protected:
    void focusInEvent(QFocusEvent* event) override;
};

}  // namespace editor

#pragma once
// The editor pane's writing aids: the context menu with its insert lists (command templates,
// dial-up entries, server types), the server-type menu that completes a "SERVERTYPE=" line,
// recolouring the caret line on every change and the modified display from key strokes.
#include <QObject>
#include <QPoint>

#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QMenu;
class QWidget;

namespace editor {

class ScriptColouring;
class TSRichEdit;

class EditingAids : public QObject {
    Q_OBJECT
public:
    // `showModified` shows the modified display; keys anywhere in `window` are watched.
    EditingAids(QWidget* window, TSRichEdit& edit, ScriptColouring& colouring, std::function<void()> showModified);

    void setDialEntries(const std::vector<std::string>& entries);

    QMenu* contextMenu() const { return popupMenu2_; }
    QMenu* serversMenu() const { return serversMenu_; }
    QComboBox* commandList() const { return comboBox1_; }
    QComboBox* dialEntryList() const { return comboBox2_; }
    QComboBox* serverTypeList() const { return comboBox3_; }

    // The server-type menu item with index `index` of the names it writes.
    void Automatixdetect1Click(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Memo1KeyPress();
    void Memo1Change();
    void dropDown(QComboBox* list);
    void insertFromList(QComboBox* list, int row, bool lineBreak);

    QWidget* window_;
    TSRichEdit& edit_;
    ScriptColouring& colouring_;
    std::function<void()> showModified_;
    QMenu* popupMenu2_;
    QMenu* serversMenu_;
    QComboBox* comboBox1_;
    QComboBox* comboBox2_;
    QComboBox* comboBox3_;
    QPoint popupAt_;
};

}  // namespace editor

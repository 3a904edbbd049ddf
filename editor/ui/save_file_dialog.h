#pragma once
// The editor's save dialogs. Qt's own file dialog reads double quotes in its name field as a
// list of names ("a" "b"), so `my "best" job.exe` would be saved as `best.exe`; this one takes
// whatever the field holds as one file name.
#include <QFileDialog>

namespace editor {

class SaveFileDialog : public QFileDialog {
    Q_OBJECT
public:
    SaveFileDialog(QWidget* parent, const QString& title, const QString& folder, const QString& filter);
    // The file chosen, after exec() gave Accepted.
    QString chosenFile() const;

public slots:
    void accept() override;

private:
    bool replaceConfirmed(const QString& name);

    QString chosen_;
};

}  // namespace editor

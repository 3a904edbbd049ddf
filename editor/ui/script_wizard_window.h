#pragma once
// The scripting wizard: four pages (description, dial-up, host, activities) from which
// "Finish" generates a whole script. The page rules and the script text live in the editor
// core (wizard_activities, wizard_script); this window holds the fields.
#include "editor/core/wizard_activities.h"
#include "editor/core/wizard_script.h"

#include <QDialog>

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QWidget;

namespace platform {
class DialupProvider;
}

namespace editor {

class ScriptWizardWindow : public QDialog {
    Q_OBJECT
public:
    // `dialup` may be null (no dial-up service); `iniPath` holds the stored settings.
    ScriptWizardWindow(platform::DialupProvider* dialup, std::string iniPath, QWidget* parent = nullptr);

    // What the pages hold now, and the script "Finish" writes from it.
    WizardPages pages() const;
    std::vector<std::string> script() const { return GenerateScript(pages()); }

    // The text of a field of the activity pages, by object name.
    QString fieldText(const QString& name) const;

public slots:
    void ComboBox2Change(int kind);
    void Button1Click();
    void Button2Click();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildDescriptionPage();
    QWidget* buildDialupPage();
    QWidget* buildHostPage();
    QWidget* buildActivityPage();
    QWidget* buildKindPage(int kind);
    QWidget* fieldWidget(const ActivityField& field, QWidget* parent);
    void setFieldText(const QString& name, const QString& text);
    void CheckBox1Click();
    void CheckBox2Click();
    void ComboBox1Exit();
    void Edit5Enter();
    void restoreSettings();
    void storeSettings() const;

    platform::DialupProvider* dialup_;
    std::string iniPath_;
    bool restored_ = false;
    WizardStoredSettings stored_;  // as read: a value left alone is stored again with its bytes
    QTabWidget* pages_ = nullptr;
    QPlainTextEdit* description_ = nullptr;
    QCheckBox* doNotDialUp_ = nullptr;
    QComboBox* dialEntry_ = nullptr;
    QLineEdit* dialUser_ = nullptr;
    QLineEdit* dialPassword_ = nullptr;
    QLineEdit* host_ = nullptr;
    QLineEdit* user_ = nullptr;
    QLineEdit* password_ = nullptr;
    QLineEdit* port_ = nullptr;
    QLineEdit* timeout_ = nullptr;
    QCheckBox* viaProxy_ = nullptr;
    QLineEdit* proxy_ = nullptr;
    QLineEdit* proxyPort_ = nullptr;
    QComboBox* kinds_ = nullptr;
    QPlainTextEdit* commands_ = nullptr;
    QWidget* panel8_ = nullptr;
    QStackedWidget* kindPages_ = nullptr;
    QPushButton* submit_ = nullptr;
};

}  // namespace editor

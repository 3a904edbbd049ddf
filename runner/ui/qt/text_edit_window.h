#pragma once
// TTextEdit: the modal editor of "EDITTEXT" and "EDITFILE". Plain text by default; in rich-text
// mode a toolbar formats the text (the result handed back is always the plain lines). The
// mode, font and toolbar state are kept in the INI file given, section "VorlaneEditor".
#include "platform/edited_lines.h"
#include "runner/local/text_edit.h"
#include "runner/ui/qt/modal_run.h"

#include <QDialog>

#include <string>
#include <vector>

class QButtonGroup;
class QComboBox;
class QFontComboBox;
class QLabel;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTextCharFormat;
class QTextEdit;
class QToolButton;

namespace runner {

class TTextEdit final : public QDialog {
    Q_OBJECT
public:
    // `runModal` shows its open and save dialogs, so that they end with the run's other waits.
    TTextEdit(std::string iniPath, ModalRun runModal, QWidget* parent = nullptr);
    ~TTextEdit() override;

    // Loads the session into the editor; the caller shows the window modally.
    void load(const TextEditSession& session);
    // The editor's lines, in the encoding the text came in; a line the user left alone comes
    // back as it came.
    std::vector<std::string> lines() const;

    QTextEdit* RichEdit1;
    QTabWidget* PanelManager1;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QToolButton* GetOut;
    QFontComboBox* FontComboBox1;
    QSpinBox* RxSpinEdit1;
    QComboBox* ColorComboBox1;
    QToolButton* BoldButton;
    QToolButton* ItalicButton;
    QToolButton* UnderlineButton;
    QToolButton* LeftAlign;
    QToolButton* RightAlign;
    QToolButton* CenterAlign;
    QToolButton* BulletsButton;

private:
    QWidget* buildButtonsPanel();
    QWidget* buildEditPanel();
    QToolButton* toggleButton(const char* name, const char* hint, QWidget* parent);
    void showLines(std::vector<std::string> lines);
    void RadioButton1Click();
    void SpeedButton2Click();
    void SpeedButton1Click();
    void showFileError(const std::string& text);
    void RichEdit1SelectionChange();
    void mergeFormat(const QTextCharFormat& format);
    void readStorage();
    void writeStorage() const;

    std::string iniPath_;
    ModalRun runModal_;
    std::string CurrentFile;
    platform::EditedLines edited_;
    std::vector<std::vector<std::string>> split_;  // per line, the window's lines it became
    bool UpdatingControls = true;
    QButtonGroup* alignGroup_;
};

}  // namespace runner

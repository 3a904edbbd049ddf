/*
 * Builds a modal text editor, fills it from a session and hands its text back as lines. The loaded
 * lines are kept in edited_, and the document blocks each one became in split_; lines() combines
 * both with the blocks as they now stand. Two radio buttons choose plain or rich mode. In rich
 * mode the Edit tab formats the text, while cursor and selection changes set that tab's controls
 * in return. UpdatingControls breaks this loop: while it is set, signals from the controls change
 * no text. Settings are read from the INI file during construction and written back by the
 * destructor.
 */
#include "runner/ui/qt/text_edit_window.h"

#include "platform/ini_file.h"
#include "platform/regular_file.h"
#include "runner/ui/qt/plain_text.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QToolButton>
#include <QVBoxLayout>

namespace runner {

namespace {

constexpr const char* kSection = "VorlaneEditor";

}  // namespace

TTextEdit::TTextEdit(std::string iniPath, ModalRun runModal, QWidget* parent)
    : QDialog(parent), iniPath_(std::move(iniPath)), runModal_(std::move(runModal)) {
    setObjectName("TTextEdit");
    setWindowTitle("TextEdit");
    resize(539, 339);
    auto* layout = new QVBoxLayout(this);

    PanelManager1 = new QTabWidget(this);
    PanelManager1->setObjectName("PanelManager1");
    // Tabs are numbered in the order they are added: Buttons is 0 and Edit is 1, the number
    // RadioButton1Click uses to show or hide it.
    PanelManager1->addTab(buildButtonsPanel(), "Buttons");
    PanelManager1->addTab(buildEditPanel(), "Edit");
    layout->addWidget(PanelManager1);

    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName("RichEdit1");
    RichEdit1->setAcceptRichText(false);
    RichEdit1->setLineWrapMode(QTextEdit::NoWrap);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette palette = RichEdit1->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    // The selection keeps its active colour when the window is not in front, for instance while a
    // file dialog is open.
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    RichEdit1->setPalette(palette);
    QFont font("Courier New");
    // Sized in pixels, not points, because writeStorage saves pixelSize(), which is -1 for a font
    // set in points.
    font.setPixelSize(13);
    RichEdit1->setFont(font);
    layout->addWidget(RichEdit1, 1);

    auto* modes = new QHBoxLayout;
    RadioButton1 = new QRadioButton("Plain text", this);
    RadioButton1->setObjectName("RadioButton1");
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton("Rich text (RTF)", this);
    RadioButton2->setObjectName("RadioButton2");
    modes->addWidget(RadioButton1);
    modes->addWidget(RadioButton2);
    modes->addStretch(1);
    layout->addLayout(modes);

    // The two buttons exclude each other, so every switch toggles RadioButton1 and one connection
    // is enough.
    connect(RadioButton1, &QRadioButton::toggled, this, [this] { RadioButton1Click(); });
    connect(RichEdit1, &QTextEdit::cursorPositionChanged, this, [this] { RichEdit1SelectionChange(); });
    connect(RichEdit1, &QTextEdit::selectionChanged, this, [this] { RichEdit1SelectionChange(); });

    readStorage();
    // Needed for plain mode: RadioButton1 is already checked then, so readStorage causes no
    // toggled signal and the Edit tab would stay visible.
    RadioButton1Click();
}

// The child widgets still exist while this body runs, as QWidget deletes them later, so their
// state can be read here.
TTextEdit::~TTextEdit() { writeStorage(); }

// The button starts disabled; RadioButton1Click enables it when rich mode is on.
QToolButton* TTextEdit::toggleButton(const char* name, const char* hint, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(hint);
    button->setToolTip(hint);
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setEnabled(false);
    return button;
}

QWidget* TTextEdit::buildButtonsPanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName("MPanel1");
    auto* row = new QHBoxLayout(panel);
    SpeedButton2 = new QToolButton(panel);
    SpeedButton2->setObjectName("SpeedButton2");
    SpeedButton2->setText("Open");
    SpeedButton2->setToolTip("Open...");
    SpeedButton1 = new QToolButton(panel);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton1->setText("Save");
    SpeedButton1->setToolTip("Save...");
    auto* title = new QLabel("Text editor...", panel);
    GetOut = new QToolButton(panel);
    GetOut->setObjectName("GetOut");
    GetOut->setText("Close");
    row->addWidget(SpeedButton2);
    row->addWidget(SpeedButton1);
    row->addWidget(title, 1);
    row->addWidget(GetOut);
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(GetOut, &QToolButton::clicked, this, &QDialog::accept);
    return panel;
}

QWidget* TTextEdit::buildEditPanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName("MPanel2");
    auto* row = new QHBoxLayout(panel);
    FontComboBox1 = new QFontComboBox(panel);
    FontComboBox1->setObjectName("FontComboBox1");
    FontComboBox1->setToolTip("Fontname...");
    RxSpinEdit1 = new QSpinBox(panel);
    RxSpinEdit1->setObjectName("RxSpinEdit1");
    RxSpinEdit1->setToolTip("Fontsize...");
    // readStorage checks the stored size against these same bounds.
    RxSpinEdit1->setRange(1, 400);
    RxSpinEdit1->setValue(10);
    ColorComboBox1 = new QComboBox(panel);
    ColorComboBox1->setObjectName("ColorComboBox1");
    ColorComboBox1->setToolTip("Fontcolor...");
    // Each entry carries its QColor as item data: the change handler below applies it, and
    // RichEdit1SelectionChange finds the entry for the text's colour by it.
    for (const char* colour : {"black", "maroon", "green", "olive", "navy", "purple", "teal", "gray", "silver", "red",
                               "lime", "yellow", "blue", "fuchsia", "aqua", "white"})
        ColorComboBox1->addItem(colour, QColor(colour));
    ColorComboBox1->setEnabled(false);
    BoldButton = toggleButton("BoldButton", "Bold", panel);
    ItalicButton = toggleButton("ItalicButton", "Italic", panel);
    UnderlineButton = toggleButton("UnderlineButton", "Underline", panel);
    LeftAlign = toggleButton("LeftAlign", "Align Left", panel);
    RightAlign = toggleButton("RightAlign", "Align Right", panel);
    CenterAlign = toggleButton("CenterAlign", "Center", panel);
    BulletsButton = toggleButton("BulletsButton", "Bullets", panel);
    alignGroup_ = new QButtonGroup(panel);
    // The ids index kAlignments in the handler below, so both must keep the same order:
    // CenterAlign has id 2 and kAlignments[2] is AlignHCenter.
    alignGroup_->addButton(LeftAlign, 0);
    alignGroup_->addButton(RightAlign, 1);
    alignGroup_->addButton(CenterAlign, 2);
    for (QWidget* widget : std::initializer_list<QWidget*>{FontComboBox1, RxSpinEdit1, ColorComboBox1, BoldButton,
                                                           ItalicButton, UnderlineButton, LeftAlign, RightAlign,
                                                           CenterAlign, BulletsButton})
        row->addWidget(widget);
    row->addStretch(1);

    // toggled also fires when RichEdit1SelectionChange sets the button; mergeFormat drops that
    // case. The format holds the weight alone, so merging it leaves font, size and colour as they
    // were.
    connect(BoldButton, &QToolButton::toggled, this, [this](bool down) {
        QTextCharFormat format;
        format.setFontWeight(down ? QFont::Bold : QFont::Normal);
        mergeFormat(format);
    });
    connect(ItalicButton, &QToolButton::toggled, this, [this](bool down) {
        QTextCharFormat format;
        format.setFontItalic(down);
        mergeFormat(format);
    });
    connect(UnderlineButton, &QToolButton::toggled, this, [this](bool down) {
        QTextCharFormat format;
        format.setFontUnderline(down);
        mergeFormat(format);
    });
    connect(alignGroup_, &QButtonGroup::idClicked, this, [this](int tag) {
        if (UpdatingControls) return;
        static constexpr Qt::Alignment kAlignments[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
        RichEdit1->setAlignment(kAlignments[tag]);
    });
    connect(BulletsButton, &QToolButton::toggled, this, [this](bool down) {
        if (UpdatingControls) return;
        QTextCursor cursor = RichEdit1->textCursor();
        if (down) {
            cursor.createList(QTextListFormat::ListDisc);
        } else if (QTextList* list = cursor.currentList()) {
            list->remove(cursor.block());
            // Read after the removal, since a format read earlier would still name the list and
            // put the line back into it. QTextList::remove leaves the list's indent on the line,
            // so it is set to 0 here.
            QTextBlockFormat plain = cursor.blockFormat();
            plain.setIndent(0);
            cursor.setBlockFormat(plain);
        }
    });
    connect(FontComboBox1, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) {
        QTextCharFormat format;
        format.setFontFamilies({font.family()});
        mergeFormat(format);
    });
    connect(ColorComboBox1, &QComboBox::currentIndexChanged, this, [this] {
        QTextCharFormat format;
        format.setForeground(ColorComboBox1->currentData().value<QColor>());
        mergeFormat(format);
    });
    connect(RxSpinEdit1, &QSpinBox::valueChanged, this, [this](int size) {
        QTextCharFormat format;
        format.setFontPointSize(size);
        mergeFormat(format);
    });
    return panel;
}

// The selection's attributes when there is a selection, otherwise those of new text.
void TTextEdit::mergeFormat(const QTextCharFormat& format) {
    // Without this check, merely selecting text of sizes 10 and 14 could set the spin box to one
    // of them and, through its signal, give the whole selection that size.
    if (UpdatingControls) return;
    QTextCursor cursor = RichEdit1->textCursor();
    if (cursor.hasSelection()) cursor.mergeCharFormat(format);
    RichEdit1->mergeCurrentCharFormat(format);
}

// Switches the controls, not the document: going back to plain text hides the Edit tab but leaves
// formatting already applied in place.
void TTextEdit::RadioButton1Click() {
    const bool rich = RadioButton2->isChecked();
    PanelManager1->setTabVisible(1, rich);
    RichEdit1->setAcceptRichText(rich);
    for (QWidget* control : std::initializer_list<QWidget*>{BoldButton, ItalicButton, UnderlineButton, LeftAlign,
                                                            RightAlign, CenterAlign, BulletsButton, ColorComboBox1})
        control->setEnabled(rich);
    // The toolbar does not follow the cursor in plain mode, so it is brought up to date on
    // entering rich mode.
    if (rich) RichEdit1SelectionChange();
}

void TTextEdit::RichEdit1SelectionChange() {
    if (!RadioButton2->isChecked()) return;
    // The setters below emit the same signals as a user's change; the flag makes their handlers
    // ignore them.
    UpdatingControls = true;
    const QTextCharFormat format = RichEdit1->currentCharFormat();
    const QTextCursor cursor = RichEdit1->textCursor();
    BoldButton->setChecked(format.fontWeight() >= QFont::Bold);
    ItalicButton->setChecked(format.fontItalic());
    UnderlineButton->setChecked(format.fontUnderline());
    BulletsButton->setChecked(cursor.currentList() != nullptr);
    // A format without a size reports 0, and the editor's font is asked instead. That font is set
    // in pixels, so pointSizeF() gives -1 and the spin box keeps its value.
    const double size = format.fontPointSize() > 0 ? format.fontPointSize() : RichEdit1->font().pointSizeF();
    if (size > 0) RxSpinEdit1->setValue(qRound(size));
    const QStringList families = format.fontFamilies().toStringList();
    FontComboBox1->setCurrentFont(QFont(families.isEmpty() ? RichEdit1->font().family() : families.front()));
    // findData gives -1 for a colour not in the list, and the box then keeps its last entry.
    const int colour = ColorComboBox1->findData(format.foreground().color());
    if (colour >= 0) ColorComboBox1->setCurrentIndex(colour);
    // Centre is tested first, then right; every other alignment shows as left.
    const Qt::Alignment alignment = RichEdit1->alignment();
    (alignment & Qt::AlignHCenter ? CenterAlign : alignment & Qt::AlignRight ? RightAlign : LeftAlign)->setChecked(true);
    UpdatingControls = false;
}

void TTextEdit::load(const TextEditSession& session) {
    CurrentFile = session.currentFile;
    SetPlainCaption(*this, session.caption);
    showLines(session.lines);
    // With everything selected, the first key typed replaces the whole text.
    RichEdit1->selectAll();
    // In plain mode RichEdit1SelectionChange returns before it touches the flag, so the true it
    // starts with has to be cleared here.
    UpdatingControls = false;
}

// Each line goes in on its own, so that the window's lines it becomes are known: the document
// ends a line at U+2029 and other characters of its own too.
void TTextEdit::showLines(std::vector<std::string> lines) {
    edited_ = platform::EditedLines(std::move(lines));
    // One entry for each line of edited_, filled below; lines() relies on the two matching by
    // index.
    split_.assign(edited_.size(), {});
    RichEdit1->clear();
    QTextDocument* document = RichEdit1->document();
    // Undo is off while the text goes in, so that the user cannot undo the loading itself.
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document);
    for (std::size_t i = 0; i < edited_.size(); ++i) {
        // A cleared document already holds one empty block, which takes the first line; three
        // lines need only two new blocks.
        if (i > 0) cursor.insertBlock();
        // The line's first block is noted before the insertion, and the loop then walks to the
        // block the cursor ended in. A shown text of "a", U+2029, "b" gives split_[i] the two
        // entries "a" and "b".
        QTextBlock block = cursor.block();
        cursor.insertText(FromBytes(edited_.shown(i)));
        for (; block.isValid() && block.blockNumber() <= cursor.blockNumber(); block = block.next())
            split_[i].push_back(ToBytes(block.text()));
    }
    document->setUndoRedoEnabled(true);
}

std::vector<std::string> TTextEdit::lines() const {
    std::vector<std::string> now;
    // block.text() carries no formatting. A document has at least one block, so an emptied window
    // still gives one empty entry.
    for (QTextBlock block = RichEdit1->document()->begin(); block.isValid(); block = block.next())
        now.push_back(ToBytes(block.text()));
    return edited_.handBack(split_, now);
}

void TTextEdit::SpeedButton2Click() {
    QFileDialog dialog(this, "Open document", QString::fromStdString(CurrentFile),
                       "Text documents (*.txt);;All files (*.*)");
    dialog.setObjectName("OpenDialog1");
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix("txt");
    if (runModal_(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const std::string path = dialog.selectedFiles().front().toStdString();
    std::vector<std::string> read;
    // The file is read into a list of its own, so a failed read leaves the window's text
    // untouched. CurrentFile is not changed, and later dialogs still start from the session's
    // file.
    if (const std::error_code error = ReadEditedFile(path, read))
        return showFileError("Cannot open \"" + path + "\": " + platform::FileErrorReason(error));
    showLines(std::move(read));
}

void TTextEdit::SpeedButton1Click() {
    QFileDialog dialog(this, QString(), QString::fromStdString(CurrentFile),
                       "Text douments (*.txt);;All files (*.*)");
    dialog.setObjectName("SaveDialog1");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an ending gets one: "notes" is saved as "notes.txt".
    dialog.setDefaultSuffix("txt");
    if (runModal_(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const std::string path = dialog.selectedFiles().front().toStdString();
    // Saves the same lines that the editor's caller would get, and the editor stays open.
    if (const std::error_code error = SaveEditedLines(path, lines()))
        showFileError("Cannot save \"" + path + "\": " + platform::FileErrorReason(error));
}

// The text stays in the window, so the user can save it elsewhere.
void TTextEdit::showFileError(const std::string& text) {
    QMessageBox box(QMessageBox::Warning, windowTitle(), FromBytes(text), QMessageBox::Ok, this);
    box.setObjectName("FileError");
    box.setTextFormat(Qt::PlainText);
    runModal_(box);
}

void TTextEdit::readStorage() {
    platform::IniFile ini(iniPath_);
    // This key alone decides the mode; without it the editor starts in plain text.
    const bool rich = ini.readInteger(kSection, "RadioButton2.Checked", 0) != 0;
    (rich ? RadioButton2 : RadioButton1)->setChecked(true);
    QFont font = RichEdit1->font();
    font.setFamily(QString::fromStdString(ini.readString(kSection, "RichEdit1.Font.Name", "Courier New")));
    const int pixels = ini.readInteger(kSection, "RichEdit1.Font.Height", 13);
    // Accepts 1 to 399; a stored 0, -13 or 400 leaves the constructor's 13 in place.
    if (pixels > 0 && pixels < 400) font.setPixelSize(pixels);
    RichEdit1->setFont(font);
    const int size = ini.readInteger(kSection, "RxSpinEdit1.Value", RxSpinEdit1->value());
    // setValue would clamp a bad value, turning 500 into 400; the check keeps the present size
    // instead.
    if (size >= RxSpinEdit1->minimum() && size <= RxSpinEdit1->maximum()) RxSpinEdit1->setValue(size);
}

void TTextEdit::writeStorage() const {
    platform::IniFile ini(iniPath_);
    ini.writeInteger(kSection, "RadioButton1.Checked", RadioButton1->isChecked() ? 1 : 0);
    ini.writeInteger(kSection, "RadioButton2.Checked", RadioButton2->isChecked() ? 1 : 0);
    // This is the widget's own font. A font picked in the Edit tab goes into the text's character
    // format and is not stored, though the size in RxSpinEdit1 is.
    ini.write(kSection, "RichEdit1.Font.Name", RichEdit1->font().family().toStdString());
    ini.writeInteger(kSection, "RichEdit1.Font.Height", RichEdit1->font().pixelSize());
    ini.writeInteger(kSection, "RxSpinEdit1.Value", RxSpinEdit1->value());
    // A folder that cannot take the settings changes nothing else.
    (void)ini.save();
}

}  // namespace runner

#pragma once
// Text from scripts, files and servers as the runner's windows show it: character for
// character, never read as markup, a mnemonic or a caption's "[*]" placeholder.
#include <QString>

#include <string>
#include <string_view>

class QLabel;
class QWidget;

namespace runner {

// UTF-8 bytes to text; a U+FEFF at the start is a character like any other.
QString FromBytes(std::string_view bytes);
std::string ToBytes(const QString& text);

// A window caption that shows exactly the given text.
QString PlainCaption(std::string_view bytes);
void SetPlainCaption(QWidget& window, std::string_view bytes);

// A button caption that shows exactly the given text: an "&" is no shortcut mark.
QString PlainButtonCaption(std::string_view bytes);

// A label that shows its texts as they are.
QLabel* PlainLabel(QWidget* parent);

}  // namespace runner

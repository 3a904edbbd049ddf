#pragma once
// A printer for the print button where the desktop's icon theme has none: the style's own
// pictures hold no printer.
#include <QIcon>

namespace editor {

QIcon PrinterIcon();

}  // namespace editor

#include "dialogs/alarm_colour.h"

#include <QColorDialog>

namespace dialogs {

QColor ColourOf(std::uint32_t colorref) {
    return QColor(colorref & 0xFF, (colorref >> 8) & 0xFF, (colorref >> 16) & 0xFF);
}

std::uint32_t ColorrefOf(const QColor& colour) {
    QColor rgb = colour.toRgb();
    return static_cast<std::uint32_t>(rgb.red()) | static_cast<std::uint32_t>(rgb.green()) << 8 |
           static_cast<std::uint32_t>(rgb.blue()) << 16;
}

void ChooseAlarmColour(QWidget* dialog, std::uint32_t& WorkingColour) {
    QColorDialog chooser(ColourOf(WorkingColour), dialog);
    if (chooser.exec() == QDialog::Accepted) {
        WorkingColour = ColorrefOf(chooser.selectedColor());
    }
}

}  // namespace dialogs

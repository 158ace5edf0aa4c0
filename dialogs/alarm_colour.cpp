#include "dialogs/alarm_colour.h"

#include <QColorDialog>
#include <QSettings>

namespace dialogs {

QColor ColourOf(std::uint32_t colorref) {
    return QColor(colorref & 0xFF, (colorref >> 8) & 0xFF, (colorref >> 16) & 0xFF);
}

std::uint32_t ColorrefOf(const QColor& colour) {
    QColor rgb = colour.toRgb();
    return static_cast<std::uint32_t>(rgb.red()) | static_cast<std::uint32_t>(rgb.green()) << 8 |
           static_cast<std::uint32_t>(rgb.blue()) << 16;
}

namespace {

constexpr int kCustomColourCount = 16;

// The chooser's custom colours belong to one call. The toolkit keeps them for the whole process
// and, once they change, writes them into its own settings file (QtProject.conf), from which
// every later run would read them; its settings are sent to a folder that cannot exist, so that
// nothing is read or kept. The programs keep nothing else in the toolkit's settings.
void ForgetCustomColours() {
    static const bool kept = [] {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QStringLiteral("/dev/null"));
        return false;
    }();
    (void)kept;
    for (int i = 0; i < kCustomColourCount; ++i) {
        QColorDialog::setCustomColor(i, Qt::white);
    }
}

}  // namespace

void ChooseAlarmColour(QWidget* dialog, std::uint32_t& WorkingColour) {
    ForgetCustomColours();
    QColorDialog chooser(ColourOf(WorkingColour), dialog);
    if (chooser.exec() == QDialog::Accepted) {
        WorkingColour = ColorrefOf(chooser.selectedColor());
    }
}

}  // namespace dialogs

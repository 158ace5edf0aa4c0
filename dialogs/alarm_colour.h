#pragma once

#include <QColor>
#include <cstdint>

class QWidget;

// The alarm's colour: a Windows colour value (red in the lowest byte) in the record, a QColor on
// the screen.
namespace dialogs {

QColor ColourOf(std::uint32_t colorref);
std::uint32_t ColorrefOf(const QColor& colour);

// The colour chooser of the Set/Edit Alarm dialog. It opens at WorkingColour; a colour the user
// accepts goes there, and Cancel leaves it as it was.
void ChooseAlarmColour(QWidget* dialog, std::uint32_t& WorkingColour);

}  // namespace dialogs

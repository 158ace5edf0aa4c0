#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace resources {

// The SVG picture at path drawn to fill pixels, on a clear ground. It is drawn by the toolkit's
// SVG image plugin, which is loaded at the first picture drawn: the clock shows only pictures
// rendered ahead until a dialog or a new size asks for one. A picture that cannot be drawn comes
// back clear, and says why on standard error.
QImage RenderSvg(const QString& path, QSize pixels);

}  // namespace resources

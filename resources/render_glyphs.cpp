// Renders the printable ASCII characters of the toolkit's default font at build time:
//   render_glyphs <out.cpp> <function>
// writes a C++ source defining resources::<function>(), the glyphs' coverage and metrics with the
// font's pair kerning (see prerendered_glyphs.h).
#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTextStream>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "resources/prerendered_glyphs.h"

namespace {

constexpr char kFirst = ' ';
constexpr char kLast = '~';
constexpr int kSubpixels = 64;
constexpr int kBytesPerLine = 16;

int InSubpixels(qreal pixels) {
    return static_cast<int>(std::lround(pixels * kSubpixels));
}

struct Coverage {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    QByteArray bytes;
};

// The character as the painter draws it with its pen on the baseline, the fraction of a pixel
// on from a whole one.
Coverage Render(const QFont& font, char character, int lineHeight, qreal fraction) {
    const int margin = 2 * lineHeight;
    const QPoint pen(margin, margin + lineHeight);
    QImage image(4 * lineHeight + lineHeight, 4 * lineHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QPointF(pen.x() + fraction, pen.y()), QString(QLatin1Char(character)));
    painter.end();
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    Coverage coverage;
    if (box.isEmpty()) {
        return coverage;
    }
    coverage.left = box.left() - pen.x();
    coverage.top = pen.y() - box.top();
    coverage.width = box.width();
    coverage.height = box.height();
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            coverage.bytes.append(static_cast<char>(qAlpha(image.pixel(x, y))));
        }
    }
    return coverage;
}

QString Bytes(const QByteArray& bytes) {
    QString text;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        text += (i % kBytesPerLine == 0 ? QStringLiteral("\n    ") : QStringLiteral(" ")) +
                QStringLiteral("%1,").arg(static_cast<unsigned char>(bytes[i]));
    }
    return text;
}

QString Quoted(char character) {
    if (character == '\'' || character == '\\') {
        return QStringLiteral("'\\%1'").arg(QLatin1Char(character));
    }
    return QStringLiteral("'%1'").arg(QLatin1Char(character));
}

int WriteSource(const char* out, const char* function) {
    const QFont font = QGuiApplication::font();
    const QFontMetricsF metrics(font);
    const int lineHeight = static_cast<int>(std::ceil(metrics.height()));
    QByteArray coverage;
    QString glyphs;
    for (char character = kFirst; character <= kLast; ++character) {
        glyphs += QStringLiteral("        {%1, {")
                      .arg(InSubpixels(metrics.horizontalAdvance(QLatin1Char(character))));
        for (int position = 0; position < resources::kGlyphPositions; ++position) {
            const Coverage rendered =
                Render(font, character, lineHeight, qreal(position) / resources::kGlyphPositions);
            glyphs += QStringLiteral("{%1, %2, %3, %4, %5}, ")
                          .arg(rendered.left)
                          .arg(rendered.top)
                          .arg(rendered.width)
                          .arg(rendered.height)
                          .arg(coverage.size());
            coverage += rendered.bytes;
        }
        glyphs += QStringLiteral("}},  // %1\n").arg(Quoted(character));
    }
    // A pair's kerning is what its shaped width has beyond the two characters' own advances.
    QString kerning;
    for (char first = kFirst; first <= kLast; ++first) {
        for (char second = kFirst; second <= kLast; ++second) {
            const QString pair = QString(QLatin1Char(first)) + QLatin1Char(second);
            const int adjustment = InSubpixels(metrics.horizontalAdvance(pair) -
                                               metrics.horizontalAdvance(QLatin1Char(first)) -
                                               metrics.horizontalAdvance(QLatin1Char(second)));
            if (adjustment != 0) {
                kerning += QStringLiteral("        {%1, %2, %3},\n")
                               .arg(Quoted(first), Quoted(second))
                               .arg(adjustment);
            }
        }
    }
    QString text;
    QTextStream source(&text);
    source
        << "// Rendered from the font " << font.key() << " by render_glyphs when the program "
        << "was built.\n#include \"resources/prerendered_glyphs.h\"\n\nnamespace resources {\n\n"
        << "namespace {\n\nconst unsigned char kCoverage[] = {" << Bytes(coverage) << "\n};\n\n"
        << "}  // namespace\n\nconst PrerenderedGlyphs& " << function << "() {\n"
        << "    static const PrerenderedGlyph glyphs[] = {\n"
        << glyphs << "    };\n"
        << "    static const GlyphPairKerning kerning[] = {\n"
        << kerning << "        {0, 0, 0},  // none, so that the table is never empty\n    };\n"
        << "    static const PrerenderedGlyphs prerendered{\n"
        << "        \"" << font.key() << "\",\n"
        << "        " << qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchY()) << ",\n"
        << "        " << QFontMetrics(font).ascent() << ",\n"
        << "        " << QFontMetrics(font).height() << ",\n"
        << "        " << Quoted(kFirst) << ",\n"
        << "        glyphs,\n"
        << "        std::span(kerning, std::size(kerning) - 1),\n"
        << "        kCoverage,\n    };\n    return prerendered;\n}\n\n}  // namespace resources\n";
    source.flush();
    QFile file(QString::fromLocal8Bit(out));
    const QByteArray bytes = text.toUtf8();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "render_glyphs: cannot write %s\n", out);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: render_glyphs <out.cpp> <function>\n", stderr);
        return 2;
    }
    // The build may run where there is no display; the offscreen platform has the same default
    // font as a desktop without a theme of its own.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return WriteSource(argv[1], argv[2]);
}

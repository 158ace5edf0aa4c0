// Renders an SVG picture at build time, in one of two forms:
//   render_icon <picture.svg> <size> <out.png>
//       a square PNG, for the hicolor icon theme;
//   render_icon --source <picture.svg> <out.cpp> <function> <size>...
//       a C++ source defining resources::<function>(), the picture's premultiplied ARGB pixels
//       at each size, packed by qCompress, which a program shows without an SVG engine or an
//       image format plugin.
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace {

constexpr int kBytesPerLine = 16;
constexpr int kPacking = 9;

std::optional<QImage> Render(QSvgRenderer& renderer, int size) {
    if (!renderer.isValid() || size <= 0) {
        return std::nullopt;
    }
    // The same rendering as the program's own: a clear premultiplied image, painted whole.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return image;
}

int WritePng(const char* svg, const char* sizeText, const char* out) {
    QSvgRenderer renderer(QString::fromLocal8Bit(svg));
    std::optional<QImage> image = Render(renderer, std::atoi(sizeText));
    if (!image) {
        std::fprintf(stderr, "render_icon: cannot render %s at %s pixels\n", svg, sizeText);
        return 1;
    }
    if (!image->save(QString::fromLocal8Bit(out), "PNG")) {
        std::fprintf(stderr, "render_icon: cannot write %s\n", out);
        return 1;
    }
    return 0;
}

int WriteSource(const char* svg, const char* out, const char* function, char** sizes, int count) {
    QSvgRenderer renderer(QString::fromLocal8Bit(svg));
    QString text;
    QTextStream source(&text);
    source << "// Rendered from " << QFileInfo(QString::fromLocal8Bit(svg)).fileName()
           << " by render_icon when the program was built.\n"
           << "#include \"resources/prerendered_pictures.h\"\n\n"
           << "namespace resources {\n\nnamespace {\n\n";
    QString table;
    for (int i = 0; i < count; ++i) {
        const int size = std::atoi(sizes[i]);
        std::optional<QImage> image = Render(renderer, size);
        if (!image) {
            std::fprintf(stderr, "render_icon: cannot render %s at %s pixels\n", svg, sizes[i]);
            return 1;
        }
        // Stored compressed: the pixels of a flat picture pack small, and the program unpacks
        // only the size it is asked for.
        const QByteArray packed =
            qCompress(image->constBits(), static_cast<int>(image->sizeInBytes()), kPacking);
        source << "const unsigned char kPacked" << size << "[] = {";
        for (qsizetype i = 0; i < packed.size(); ++i) {
            source << (i % kBytesPerLine == 0 ? "\n    " : " ")
                   << QStringLiteral("0x%1,").arg(static_cast<unsigned char>(packed[i]), 2, 16,
                                                  QLatin1Char('0'));
        }
        source << "\n};\n\n";
        table += QStringLiteral("        {%1, kPacked%1, sizeof kPacked%1},\n").arg(size);
    }
    source << "}  // namespace\n\n"
           << "std::span<const PrerenderedPicture> " << function << "() {\n"
           << "    static const PrerenderedPicture pictures[] = {\n"
           << table << "    };\n    return pictures;\n}\n\n}  // namespace resources\n";
    source.flush();
    QFile file(QString::fromLocal8Bit(out));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(text.toUtf8()) != text.toUtf8().size()) {
        std::fprintf(stderr, "render_icon: cannot write %s\n", out);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool source = argc >= 6 && std::string_view(argv[1]) == "--source";
    if (!source && argc != 4) {
        std::fputs(
            "usage: render_icon <picture.svg> <size> <out.png>\n"
            "       render_icon --source <picture.svg> <out.cpp> <function> <size>...\n",
            stderr);
        return 2;
    }
    // The build may run where there is no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (source) {
        return WriteSource(argv[2], argv[3], argv[4], argv + 5, argc - 5);
    }
    return WritePng(argv[1], argv[2], argv[3]);
}

// Saves a picture of the X screen, or of one window given by its id, as PNG; after the window,
// points x,y in it print their colours as #rrggbb, one a line.
// Usage: grab_screen <file.png> [window-id [x,y ...]]
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: grab_screen <file.png> [window-id [x,y ...]]\n");
        return 2;
    }
    WId window = argc > 2 ? static_cast<WId>(std::strtoull(argv[2], nullptr, 0)) : 0;
    QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(window);
    const QImage image = picture.toImage();
    for (int point = 3; point < argc; ++point) {
        int x = 0;
        int y = 0;
        if (std::sscanf(argv[point], "%d,%d", &x, &y) != 2 || !image.valid(x, y)) {
            std::fprintf(stderr, "grab_screen: no point %s in the picture\n", argv[point]);
            return 2;
        }
        std::printf("%s\n", QColor(image.pixel(x, y)).name().toLatin1().constData());
    }
    return picture.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}

// Saves a picture of the X screen, or of one window given by its id, as PNG.
// Usage: grab_screen <file.png> [window-id]
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: grab_screen <file.png> [window-id]\n");
        return 2;
    }
    WId window = argc > 2 ? static_cast<WId>(std::strtoull(argv[2], nullptr, 0)) : 0;
    QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(window);
    return picture.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}

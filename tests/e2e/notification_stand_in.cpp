// A notification server of the tests' own that answers GetCapabilities only after a delay, as a
// server that is busy starting does, and records what it is asked, in order, in a file: each
// GetCapabilities call, its answer, and each Notify's body.
// Usage: notification_stand_in <record file> <delay in ms> markup|plain
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QFile>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <cstdio>

namespace {

// Exported as the org.freedesktop.Notifications interface; QDBusContext gives each slot the
// incoming call, which GetCapabilities needs to answer late.
class StandIn : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    StandIn(const QString& record, int delay, bool markup)
        : record_(record), delay_(delay), markup_(markup) {}

public slots:
    QStringList GetCapabilities() {
        Record("GetCapabilities asked");
        // With a delayed reply, QtDBus discards this slot's return value and sends nothing until
        // the timer below sends the reply itself.
        setDelayedReply(true);
        QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body")};
        if (markup_) {
            capabilities << QStringLiteral("body-markup");
        }
        // The call is copied here so the reply can still be built after this slot has returned.
        const QDBusMessage call = message();
        QTimer::singleShot(delay_, this, [this, call, capabilities] {
            Record("GetCapabilities answered");
            QDBusConnection::sessionBus().send(call.createReply(capabilities));
        });
        return {};
    }

    uint Notify(const QString&, uint replacesId, const QString&, const QString&,
                const QString& body, const QStringList&, const QVariantMap&, int) {
        Record("Notify " + body.toUtf8());
        // A nonzero replacesId is handed back as is; otherwise ids count up from 1, so the first
        // two new notices get 1 and 2.
        return replacesId != 0 ? replacesId : ++lastId_;
    }

    void CloseNotification(uint) {}

    // QtDBus turns the non-const reference arguments into extra output values of the D-Bus reply.
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion) {
        vendor = QStringLiteral("Tockwise tests");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("notification_stand_in");
    }

private:
    void Record(const QByteArray& line) {
        QFile file(record_);
        // The file is reopened in append mode on each call, so every line lands in call order; a
        // line that cannot be written is dropped.
        if (file.open(QIODevice::Append)) {
            file.write(line + '\n');
        }
    }

    QString record_;
    int delay_;
    bool markup_;
    uint lastId_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: notification_stand_in <record file> <delay ms> markup|plain\n");
        return 2;
    }
    // A delay that is not a number reads as 0, and any third word but "markup" means plain.
    StandIn server(QString::fromLocal8Bit(argv[1]), QString::fromLatin1(argv[2]).toInt(),
                   QString::fromLatin1(argv[3]) == QLatin1String("markup"));
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The object is registered before the name, so a caller that finds the name can already reach
    // the object.
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
        std::fprintf(stderr, "notification_stand_in: cannot take the name on the bus\n");
        return 1;
    }
    return app.exec();
}

#include "notification_stand_in.moc"

#include "tests/support/private_sound_server.h"

#include <QStandardPaths>
#include <QTest>

namespace testsupport {

namespace {
constexpr int kStartAttempts = 100;
constexpr int kAttemptPauseMs = 100;
constexpr int kQueryTimeoutMs = 10000;
}  // namespace

PrivateSoundServer::PrivateSoundServer(const std::filesystem::path& folder)
    : socket_(QString::fromStdString((folder / "native").string())) {
    const QString pulseaudio = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (pulseaudio.isEmpty()) {
        return;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), QString::fromStdString(folder.string()));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(folder.string()));
    server_.setProcessEnvironment(environment);
    server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server_.setStandardOutputFile(QProcess::nullDevice());
    server_.start(
        pulseaudio,
        {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
         QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
         QStringLiteral("--disable-shm=yes"), QStringLiteral("--log-level=error"),
         QStringLiteral("-L"), QStringLiteral("module-null-sink"), QStringLiteral("-L"),
         QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket_});
    if (!server_.waitForStarted()) {
        return;
    }
    for (int attempt = 0; attempt < kStartAttempts && !ready_; ++attempt) {
        ready_ = Ask({QStringLiteral("info")}).has_value();
        if (!ready_) {
            QTest::qWait(kAttemptPauseMs);
        }
    }
}

PrivateSoundServer::~PrivateSoundServer() {
    server_.terminate();
    server_.waitForFinished();
}

int PrivateSoundServer::StreamsPlaying() {
    auto listing =
        Ask({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")});
    return listing ? static_cast<int>(listing->count('\n')) : -1;
}

std::string PrivateSoundServer::StreamDetails() {
    auto listing = Ask({QStringLiteral("list"), QStringLiteral("sink-inputs")});
    return listing ? listing->toStdString() : std::string();
}

std::optional<QByteArray> PrivateSoundServer::Ask(const QStringList& request) {
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), QStringList{QStringLiteral("-s"), socket_} + request);
    if (!pactl.waitForFinished(kQueryTimeoutMs) || pactl.exitCode() != 0) {
        return std::nullopt;
    }
    return pactl.readAllStandardOutput();
}

}  // namespace testsupport

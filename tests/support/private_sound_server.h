#pragma once

#include <QProcess>
#include <QString>
#include <filesystem>
#include <optional>
#include <string>

namespace testsupport {

// A PulseAudio server of the test's own with a null sink, so that sounds really play and the
// server can be asked what it is playing, on any machine and without a speaker. Point a player
// at it with PULSE_SERVER=Address() and CANBERRA_DRIVER=pulse.
class PrivateSoundServer {
public:
    explicit PrivateSoundServer(const std::filesystem::path& folder);
    ~PrivateSoundServer();
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

    bool Ready() const { return ready_; }
    std::string Address() const { return "unix:" + socket_.toStdString(); }

    // How many streams the server is playing now; -1 when it cannot be asked.
    int StreamsPlaying();
    // The server's full description of the streams it plays, with their properties.
    std::string StreamDetails();

private:
    std::optional<QByteArray> Ask(const QStringList& request);

    QString socket_;
    QProcess server_;
    bool ready_ = false;
};

}  // namespace testsupport

#pragma once
// One running copy per user: a lock file in the user's runtime folder, and
// beside it a local socket through which a second start hands its project
// file (or nothing) to the running copy, which opens it and comes to the
// front. File names travel as bytes (PathToQString keeps names that are
// not UTF-8).
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class CSingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr char kDefaultName[] = "{90C70F92-5D9D-4035-9535-25B7C1814F28}";

    explicit CSingleInstance(const QString& name = QLatin1String(kDefaultName), QObject* parent = nullptr);
    ~CSingleInstance() override;

    // True when this process is the running copy (and now listens).
    bool Acquire();
    // A second start: hands `path` (may be empty) to the running copy; false
    // when it could not be reached.
    bool SendToRunning(const QString& path, int timeoutMs = 5000) const;

    // Stops listening and lets go of the lock (also done on destruction);
    // called as soon as the program begins to end.
    void Release();

    QString LockPath() const;
    QString SocketPath() const;

signals:
    // A second start asked for `path` (empty: just come to the front).
    void Requested(const QString& path);

private:
    void Accept();

    QString m_name;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
};

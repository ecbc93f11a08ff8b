#pragma once

// The end of a push upgrade, reported by the host ("upgradeFinished") and
// heard by the push-repair view. One broadcast per process; a listener that
// connects after a value was published does not receive it.

#include <QObject>

namespace korvane {

class PushRepairBridge : public QObject {
    Q_OBJECT
public:
    static PushRepairBridge& instance();
    static void complete(bool success);
    // The stream of values: connect to completed().
    static PushRepairBridge& onCompleted() { return instance(); }

Q_SIGNALS:
    void completed(bool success);

private:
    PushRepairBridge() = default;
};

}  // namespace korvane

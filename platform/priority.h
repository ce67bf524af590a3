#pragma once
#include <QtGlobal>

#include <memory>
#include <optional>

namespace quillon {

enum class ProcessPriority { High, Normal, Idle };

// The CPU_PRIORITY setting: 1 high, 3 idle, every other value normal.
ProcessPriority priorityFromSetting(int cpuPriority);
// The nice value of a priority: -5, 0, 19.
int niceValueOf(ProcessPriority p);

// Something that may set a thread's nice value where the process itself may not: an ordinary
// user cannot lower a nice value (RLIMIT_NICE is 0 on most systems), so neither "高" nor the way
// back from "低" works without help. The desktop's helper for that is RealtimeKit.
class NiceBroker {
public:
    virtual ~NiceBroker() = default;
    // The lowest nice value it grants (RealtimeKit's MinNiceLevel); nullopt when it is not there.
    virtual std::optional<int> lowestNice() = 0;
    // Sets the nice value of a thread of this process; false when refused.
    virtual bool setThreadNice(qint64 threadId, int nice) = 0;
};

// RealtimeKit (org.freedesktop.RealtimeKit1) on the system bus; needs a Qt application object.
// Each call waits at most a second for the answer.
std::unique_ptr<NiceBroker> makeRealtimeKitBroker();

enum class PriorityOutcome {
    Applied, // every thread has the priority
    Refused, // Linux and the broker refused; nothing was changed
};

// Sets the priority of every thread of the process (Linux keeps a nice value per thread). Where
// Linux refuses a thread, the broker (may be null) is asked. "低" is set only when the process
// can come back from it afterwards (privileges, RLIMIT_NICE or a broker granting nice 0): a
// player left at nice 19 for the rest of its run could never be made normal again.
PriorityOutcome setProcessPriority(ProcessPriority p, NiceBroker* broker = nullptr);
// The nice value of the calling thread.
int currentNiceValue();

} // namespace quillon
